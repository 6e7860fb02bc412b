#include "main/gps/nmea/nmea_buffer.h"

#include <algorithm>
#include <cstring>

namespace korvian {

namespace {

// Bytes taken from the front are moved out once they are this many and half the storage.
constexpr qsizetype kCompactAt = 4096;

bool isKnownTalker(char a, char b) {
  switch (a) {
    case 'G':
      return b == 'N' || b == 'P' || b == 'L' || b == 'A' || b == 'B';
    case 'B':
      return b == 'D';
    default:
      return false;
  }
}

// Whether the evaluation knows the sentence from `start` to `end`: every sentence of the talkers
// above; of QZSS ("$GQ", "$QZ") and of the BeiDou of some LTE modules ("$PQ", otherwise the
// start of their makers' own sentences) the GSV and GSA only.
bool isKnownSentence(QByteArrayView text, qsizetype start, qsizetype end) {
  const char a = text[start + 1];
  const char b = text[start + 2];
  if (isKnownTalker(a, b)) {
    return true;
  }
  const bool satellitesOnly = (a == 'G' && b == 'Q') || (a == 'Q' && b == 'Z') || (a == 'P' && b == 'Q');
  if (!satellitesOnly || end - start < 6) {
    return false;
  }
  const QByteArrayView type = text.sliced(start + 3, 3);
  return type == QByteArrayView("GSV") || type == QByteArrayView("GSA");
}

qsizetype indexOfByte(QByteArrayView text, char byte, qsizetype from, qsizetype to) {
  if (from >= to) {
    return -1;
  }
  const auto* found = static_cast<const char*>(
      std::memchr(text.data() + from, byte, static_cast<size_t>(to - from)));
  return found ? found - text.data() : -1;
}

// The first CR or LF from `from` to `to`, -1 when there is none.
qsizetype firstLineEnd(QByteArrayView text, qsizetype from, qsizetype to) {
  const qsizetype cr = indexOfByte(text, '\r', from, to);
  const qsizetype lf = indexOfByte(text, '\n', from, cr < 0 ? to : cr);
  return lf >= 0 ? lf : cr;
}

// End of the text from `start` to `end` without trailing line-end bytes and blanks.
qsizetype withoutLineEnd(QByteArrayView text, qsizetype start, qsizetype end) {
  while (end > start &&
         (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ')) {
    --end;
  }
  return end;
}

}  // namespace

void NmeaPuffer::append(QByteArrayView bytes) {
  if (start_ == data_.size()) {
    data_.resize(0);
    start_ = 0;
  }
  data_.append(bytes);
}

void NmeaPuffer::einfuegen(qsizetype stelle, QByteArrayView bytes) {
  data_.insert(start_ + std::clamp<qsizetype>(stelle, 0, size()), bytes);
}

void NmeaPuffer::entfernen(qsizetype stelle, qsizetype anzahl) {
  const qsizetype von = std::clamp<qsizetype>(stelle, 0, size());
  data_.remove(start_ + von, std::clamp<qsizetype>(anzahl, 0, size() - von));
}

void NmeaPuffer::consume(qsizetype count) {
  start_ = std::min(start_ + std::max<qsizetype>(count, 0), data_.size());
  if (start_ == data_.size()) {
    data_.resize(0);
    start_ = 0;
  } else if (start_ >= kCompactAt && start_ * 2 >= data_.size()) {
    data_.remove(0, start_);
    start_ = 0;
  }
}

void NmeaPuffer::clear() {
  data_.resize(0);
  start_ = 0;
}

void NmeaPuffer::begrenzen() {
  if (size() > kPufferGrenze) {
    consume(size() - kPufferRest);
  }
}

std::optional<SatzPosition> findeSatz(QByteArrayView puffer, bool standortDienst) {
  const qsizetype size = puffer.size();
  const qsizetype start = indexOfByte(puffer, '$', 0, size);
  if (start < 0 || start + 2 >= size) {
    return std::nullopt;
  }
  // `grenze` limits what may be taken with the sentence, `ende` is the sentence's own end.
  // A line end also ends the sentence, so that a line of another kind ("!AIVDM") that follows
  // is not taken as part of it.
  qsizetype grenze = indexOfByte(puffer, '$', start + 1, size);
  const bool naechsterDa = grenze >= 0;
  if (!naechsterDa) {
    grenze = size;
  }
  const qsizetype zeilenende = firstLineEnd(puffer, start, grenze);
  qsizetype ende = withoutLineEnd(puffer, start, zeilenende >= 0 ? zeilenende : grenze);
  if (!naechsterDa && zeilenende < 0) {
    // Without its line end a sentence is complete only as a location-service report, which
    // may end two characters after its "*".
    const qsizetype star = standortDienst ? indexOfByte(puffer, '*', start, size) : -1;
    if (star < 0 || star + 3 > size) {
      return std::nullopt;
    }
    ende = star + 3;
  }
  const qsizetype tmcRecord = indexOfByte(puffer, '?', start + 1, ende);
  if (tmcRecord >= 0) {
    // A record still arriving is cut out of the stream once whole; the sentence waits for it.
    if (tmcRecord + kTmcRecordLaenge > size) {
      return std::nullopt;
    }
    grenze = tmcRecord;
    ende = withoutLineEnd(puffer, start, tmcRecord);
  }
  const qsizetype laenge = ende - start;
  return SatzPosition{start, laenge, std::min(ende + 1, grenze), laenge >= kMaxSatzLaenge,
                      isKnownSentence(puffer, start, ende)};
}

}  // namespace korvian
