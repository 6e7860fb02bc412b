#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace korvian {

// The NMEA receive buffer (`NMEAPuffer`): bytes are appended at the end and taken from the
// front. Taking from the front only moves a mark; the bytes are moved down now and then.
class NmeaPuffer {
 public:
  void append(QByteArrayView bytes);
  // Puts `bytes` in front of the byte at `stelle` (counted from the front; at the end when
  // beyond it).
  void einfuegen(qsizetype stelle, QByteArrayView bytes);
  // Removes `anzahl` bytes from `stelle` on (counted from the front).
  void entfernen(qsizetype stelle, qsizetype anzahl);
  // Removes `count` bytes from the front (all when count exceeds the size).
  void consume(qsizetype count);
  void clear();
  // Keeps the last kPufferRest bytes of a buffer longer than kPufferGrenze (the GPS loop's cut).
  void begrenzen();

  QByteArrayView view() const { return QByteArrayView(data_).sliced(start_); }
  qsizetype size() const { return data_.size() - start_; }
  bool isEmpty() const { return size() == 0; }

 private:
  QByteArray data_;
  qsizetype start_ = 0;
};

// Where the next sentence lies in a buffer.
struct SatzPosition {
  qsizetype start = 0;       // its "$"
  qsizetype laenge = 0;      // without the line end
  qsizetype verbraucht = 0;  // bytes to take from the front of the buffer with it
  bool zuLang = false;       // a line of kMaxSatzLaenge or more: skipped, not evaluated
  bool bekannt = true;       // of a talker the evaluation knows
};

// Sentences are shorter than this; a longer line is skipped.
inline constexpr qsizetype kMaxSatzLaenge = 100;

// The GPS loop cuts a buffer longer than kPufferGrenze bytes to its last kPufferRest bytes
// before it frames a sentence, so each search stays short.
inline constexpr qsizetype kPufferGrenze = 1000;
inline constexpr qsizetype kPufferRest = 900;

// A TMC receiver's record in the stream: "?", eight data bytes, "?".
inline constexpr qsizetype kTmcRecordLaenge = 10;

// The first sentence in arrival order, of any talker; `bekannt` tells the ones the evaluation
// knows ("$GN", "$GP", "$GL", "$GA", "$GB", "$BD", and the GSV and GSA of "$GQ", "$QZ" and "$PQ")
// from the others, which are only passed on. It ends at its line end, the next "$" or a TMC record's
// "?", whichever comes first, and is complete once one of them has arrived (a record only once
// it is whole, so that it can be cut out first). A sentence from the location service (they arrive one at a time) may also end
// two characters after its "*". A line of kMaxSatzLaenge characters or more is taken whole
// with `zuLang`, so that it is passed on but not evaluated. None while the sentence is still
// incomplete.
std::optional<SatzPosition> findeSatz(QByteArrayView puffer, bool standortDienst);

}  // namespace korvian
