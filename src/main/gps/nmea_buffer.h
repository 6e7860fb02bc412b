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
  // Removes `count` bytes from the front (all when count exceeds the size).
  void consume(qsizetype count);
  void clear();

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
};

// Sentences are shorter than this; a longer text is not taken.
inline constexpr qsizetype kMaxSatzLaenge = 100;

// The first sentence of a known talker ("$GN", "$GP", "$GL", "$GA", "$GB", "$BD") in arrival
// order. It is taken once the next "$" has arrived and ends at its line end, the next "$" or a
// TMC record's "?", whichever comes first. A sentence from the location service (they arrive
// one at a time) may also end two characters after its "*". None while the sentence is still
// incomplete or when it is too long.
std::optional<SatzPosition> findeSatz(QByteArrayView puffer, bool standortDienst);

}  // namespace korvian
