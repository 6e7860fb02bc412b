/*
 * Turns a packed bit stream into coordinate steps. The sign headers of longitude and latitude come
 * first and, with the two bases, fix the field widths for the whole stream. One BitReader then
 * carries the read position through all the deltas, so the order of reads is the format itself.
 */
#include "garmin/img/shape_stream.h"

#include <optional>

namespace korvian::garmin {
namespace {

// Bits taken least significant first from each byte, bytes in order; a field's first bit
// is its least significant one.
class BitReader {
 public:
  explicit BitReader(const QByteArray& bytes) : bytes_(bytes), total_(bytes.size() * 8) {}

  qsizetype remaining() const { return total_ - position_; }
  // Takes all `count` bits or none: a failed call leaves the position unchanged. `count` must not
  // exceed 32.
  std::optional<quint32> take(int count) {
    if (count > remaining()) return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < count; ++i, ++position_) {
      const auto byte = static_cast<quint8>(bytes_[position_ / 8]);
      value |= static_cast<quint32>((byte >> (position_ % 8)) & 1U) << i;
    }
    return value;
  }

 private:
  // Held by reference, so the bytes must outlive the reader.
  const QByteArray& bytes_;
  qsizetype total_;
  qsizetype position_ = 0;
};

// Widths grow by one bit up to base 9 (11 bits), then by two: base 10 gives 13, base 15 gives 23.
int baseWidth(int base) {
  return base <= 9 ? base + 2 : 2 * base - 7;
}

// How the deltas of one coordinate are stored.
struct CoordinateCoding {
  bool commonSign = false;
  bool negative = false;
  int width = 0;  // bits of one field
};

std::optional<CoordinateCoding> readSignHeader(BitReader& bits) {
  const std::optional<quint32> common = bits.take(1);
  if (!common) return std::nullopt;
  CoordinateCoding coding;
  coding.commonSign = *common == 1;
  if (coding.commonSign) {
    const std::optional<quint32> sign = bits.take(1);
    if (!sign) return std::nullopt;
    coding.negative = *sign == 1;
  }
  return coding;
}

// One delta, escapes resolved; nullopt when the stream ends first.
std::optional<qint64> readDelta(BitReader& bits, const CoordinateCoding& coding) {
  if (coding.commonSign) {
    const std::optional<quint32> magnitude = bits.take(coding.width);
    if (!magnitude) return std::nullopt;
    const auto value = static_cast<qint64>(*magnitude);
    return coding.negative ? -value : value;
  }
  // With 3-bit fields the sign bit alone, 100, is an escape worth 3. The fields 100, 010 give 3 +
  // 2 = 5; 100, 100, 110 give -2 - 6 = -8, as the last field sets the sign.
  const quint32 signBit = quint32{1} << (coding.width - 1);
  qint64 carry = 0;
  for (;;) {
    const std::optional<quint32> field = bits.take(coding.width);
    if (!field) return std::nullopt;
    if (*field == signBit && coding.width > 1) {
      carry += signBit - 1;
      continue;
    }
    const qint64 value = (*field & signBit) ? static_cast<qint64>(*field) - (qint64{1} << coding.width)
                                            : static_cast<qint64>(*field);
    return value >= 0 ? value + carry : value - carry;
  }
}

}  // namespace

std::vector<ShapeDelta> decodeShapeStream(const QByteArray& stream, quint8 info, bool extraBit) {
  std::vector<ShapeDelta> deltas;
  BitReader bits(stream);
  std::optional<CoordinateCoding> lon = readSignHeader(bits);
  if (!lon) return deltas;
  std::optional<CoordinateCoding> lat = readSignHeader(bits);
  if (!lat) return deltas;
  // Fields that carry their own sign need one more bit for it.
  lon->width = baseWidth(info & 0x0F) + (lon->commonSign ? 0 : 1);
  lat->width = baseWidth(info >> 4) + (lat->commonSign ? 0 : 1);
  const int extraBits = extraBit ? 1 : 0;

  // This is the least a point can take; escapes may need more, and a point cut off inside one is
  // dropped.
  while (bits.remaining() >= extraBits + lon->width + lat->width) {
    bits.take(extraBits);  // the loop condition leaves room for it
    const std::optional<qint64> dLon = readDelta(bits, *lon);
    if (!dLon) break;
    const std::optional<qint64> dLat = readDelta(bits, *lat);
    if (!dLat) break;
    deltas.push_back({*dLon, *dLat});
  }
  return deltas;
}

}  // namespace korvian::garmin
