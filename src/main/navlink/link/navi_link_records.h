#pragma once

#include "main/shell/program_values/navigation_state.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace korvian {

// The records of the message link to navigation and client programs, byte for byte
// (little-endian; Long 32-bit signed, Single 32-bit IEEE; texts in Windows-1252).

inline constexpr int kKoordinatenSatzLaenge = 12;
inline constexpr int kAdressSatzLaenge = 400;
// Client texts travel in a buffer of this size, the terminating zero included.
inline constexpr int kClientPuffer = 256;

// Commands 3 and 12: length 12, then `b` and `a` as Singles (longitude, latitude).
QByteArray koordinatenSatz(double a, double b);
// Command 5: the destination's country, city, postcode, street and house number of the
// state, each at most half its field wide, padded with blanks; the second half of each field
// alternates blank and zero bytes; length word 400.
QByteArray adressSatz(const NaviStatusRec& status);

// `MsgHookProc.NaviEmpfangen`: the navigation program's answer of mode `modus` into the state
// (a payload longer than the mode's record is cut to it, a shorter one filled with zeros).
// Every answer sets the new-data flag; unknown modes change nothing else.
void naviEmpfangen(quint32 modus, QByteArrayView daten, NaviStatusRec& status);

// A client's request: at most 256 bytes, cut before the first zero.
QString clientText(QByteArrayView daten);
// An answer to a client: at most 255 characters and one terminating zero byte.
QByteArray clientAntwort(const QString& text);

}  // namespace korvian
