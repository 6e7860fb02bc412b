#pragma once

// A TMC receiver's records in the receive stream: how they are told apart from sentence bytes, and
// where those read from a receiver on a port of its own join the stream read at the same time.
// A record's eight data bytes may hold any value, "$" and "?" too.

#include <QByteArrayView>

namespace korvian {

// A short frequency report: "?F", a code byte, "?".
inline constexpr qsizetype kTmcKurzLaenge = 4;

// What stands at the "?" at p: the length of a whole record ("?", eight data bytes, "?") or of a
// short frequency report ("?F", a code byte, "?"); 0 when the "?" starts neither; -1 when the
// text ends before it could be told (a record still arriving).
qsizetype tmcRecordBei(QByteArrayView text, qsizetype p);

// Where records read on a port of their own go into the stream: before its first sentence start
// that is no data byte of a whole record in it (records already put there wait for the loop), or
// before a record still arriving at its end; -1 when the stream has neither.
qsizetype tmcEinschubStelle(QByteArrayView strom);

// How much of a receiver's text from its port holds whole records (and stray bytes) only: a
// record still arriving at its end (the read ended at the port's block size, or the line paused)
// is left for the next read, since the sentence bytes read meanwhile would split it.
qsizetype tmcGanzeRecords(QByteArrayView text);

}  // namespace korvian
