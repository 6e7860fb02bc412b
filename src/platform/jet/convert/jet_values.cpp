/*
 * Turns the bytes and day counts of a Jet file into C++ numbers and UTC date-times; both
 * floating-point readers reuse the bits the integer reader assembles.
 */
#include "platform/jet/convert/jet_values.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace korvian::jet {

std::int64_t littleEndianInteger(const unsigned char* bytes, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  const int unusedBits = 64 - 8 * size;
  // Shifting up and back down copies the sign bit: 0xFE at size 1 shifts by 56 and gives -2.
  return static_cast<std::int64_t>(value << unusedBits) >> unusedBits;
}

float littleEndianSingle(const unsigned char* bytes) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(littleEndianInteger(bytes, 4)));
}

double littleEndianDouble(const unsigned char* bytes) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(littleEndianInteger(bytes, 8)));
}

QDateTime jetDateTime(double days) {
  // Days from 1899-12-30 to 0100-01-01 and to 9999-12-31.
  constexpr double kFirst = -657434.0;
  constexpr double kLast = 2958465.999999;
  if (!std::isfinite(days) || days < kFirst || days > kLast) return {};
  const double whole = std::trunc(days);
  // The fraction always adds time: -1.25 is day -1 plus 21600 seconds, 1899-12-29 06:00.
  const qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
  return QDateTime(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0), Qt::UTC).addSecs(seconds);
}

}  // namespace korvian::jet
