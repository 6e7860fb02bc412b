/*
 * Converts between hex text, integers and strings of binary digits. Non-negative values are
 * printed by fixedWidthDigits, which pads to the asked width, and bit strings are read by
 * sumOfDigits, which weighs one chosen digit from the right. The two's complement pair reuses
 * both: Dez2DualV moves a negative value into the unsigned range before printing it, and Dual2DezV
 * counts zeros instead of ones. No state is kept between calls.
 */
#include "common/text/bit_conversions.h"

#include <bit>

namespace korvian {
namespace {

constexpr int kMaxHexDigits = 8;
constexpr int kWeightedDigits = 31;  // a 32-bit signed sum holds 31 weighted digits

std::optional<int> hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return std::nullopt;
}

// `value` right-aligned in `width` digits, or width zeros when it does not fit.
QString fixedWidthDigits(quint64 value, int width) {
  width = std::max(width, 0);
  QString result(width, u'0');
  // bit_width(0) is 0, yet zero still takes one digit.
  const int digits = value == 0 ? 1 : static_cast<int>(std::bit_width(value));
  if (digits > width) return result;
  for (int i = 0; i < digits; ++i) {
    if ((value >> i) & 1U) result[width - 1 - i] = u'1';
  }
  return result;
}

// One walk from the last character to the first, summing the weights of the counted digit.
Checked<qint32> sumOfDigits(QStringView bits, QChar counted) {
  qint32 sum = 0;
  int place = 0;
  for (auto it = bits.rbegin(); it != bits.rend(); ++it, ++place) {
    if (*it != counted) continue;
    // Places 0 to 30 sum to at most 2147483647, so below this check neither the shift nor the sum
    // can overflow.
    if (place >= kWeightedDigits) return {sum, false};
    sum += qint32{1} << place;
  }
  return {sum, true};
}

}  // namespace

Checked<QString> Hex2Dual(QStringView hex, int width) {
  if (hex.isEmpty() || hex.size() > kMaxHexDigits) return {QString(), false};
  quint32 value = 0;
  for (const QChar c : hex) {
    const std::optional<int> digit = hexDigit(c);
    if (!digit) return {QString(), false};
    value = (value << 4) | static_cast<quint32>(*digit);
  }
  const bool fits = static_cast<int>(std::bit_width(value)) <= width;
  return {fixedWidthDigits(value, width), fits};
}

Checked<QString> Hex2Dual(QStringView hex) {
  return Hex2Dual(hex, 4 * static_cast<int>(hex.size()));
}

QString Dez2Dual(qint32 value, int width) {
  if (value >= 0) return fixedWidthDigits(static_cast<quint64>(value), width);
  if (width <= 0) return QString();
  QString result(width, u'0');
  // In C++ -3 % 2 is -1, so the remainder is compared with 0, not with 1.
  if (value % 2 != 0) result[width - 1] = u'1';
  return result;
}

QString Dez2DualV(qint32 value, int width) {
  if (value >= 0 || width <= 0) return Dez2Dual(value, width);
  if (width > 32) return fixedWidthDigits(0, width);
  const qint64 lowest = -(qint64{1} << (width - 1));
  if (value < lowest) return fixedWidthDigits(0, width);
  // Adds 2^width: -3 in 4 digits is 16 - 3 = 13, printed as 1101.
  return fixedWidthDigits(static_cast<quint64>((qint64{1} << width) + value), width);
}

Checked<qint32> Dual2Dez(QStringView bits) {
  return sumOfDigits(bits, u'1');
}

qint32 Dual2DezV(QStringView bits) {
  if (bits.isEmpty()) return 0;
  if (bits.front() != u'1') return sumOfDigits(bits, u'1').value;
  // The zeros of a negative number are the ones of its complement: in 10000000 they sum to 127,
  // giving -127 - 1 = -128.
  const Checked<qint32> complement = sumOfDigits(bits, u'0');
  return complement.ok ? -complement.value - 1 : complement.value;
}

std::optional<quint64> Hex2Dez(QStringView hex) {
  // Sixteen digits of four bits fill the 64-bit value exactly.
  if (hex.size() > 16) return std::nullopt;
  quint64 value = 0;
  for (const QChar c : hex) {
    const std::optional<int> digit = hexDigit(c);
    if (!digit) return std::nullopt;
    value = (value << 4) | static_cast<quint64>(*digit);
  }
  return value;
}

}  // namespace korvian
