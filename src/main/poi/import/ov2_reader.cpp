/*
 * Walks the bytes with one position, p, that moves on by a record's length or, at an unknown type,
 * by a single byte. Every length is checked before the record's fields are read, so the reads stay
 * inside the data.
 */
#include "main/poi/import/ov2_reader.h"

#include "common/text/text_encoding.h"

#include <cstdint>

namespace korvian {

namespace {

constexpr qsizetype kDeletedMinimum = 5;
constexpr qsizetype kSkipperLength = 21;
constexpr qsizetype kPoiMinimum = 14;
constexpr qsizetype kNameOffset = 13;
constexpr qsizetype kMaxNameBytes = 1000;
constexpr double kCoordinateScale = 100000.0;

// Builds the value unsigned from the highest byte down; the final cast makes coordinates with the
// top bit set negative.
std::int32_t int32At(const QByteArray& bytes, qsizetype at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return static_cast<std::int32_t>(value);
}

}  // namespace

Ov2Inhalt readOv2(const QByteArray& bytes) {
  Ov2Inhalt inhalt;
  const qsizetype size = bytes.size();
  qsizetype p = 0;
  while (p < size) {
    const auto type = static_cast<std::uint8_t>(bytes[p]);
    if (type == 1) {
      // A cut-off skipper record ends the reading without setting truncated.
      if (p + kSkipperLength > size) break;
      ++inhalt.skipperRecords;
      p += kSkipperLength;
      continue;
    }
    if (type != 0 && type != 2 && type != 3) {
      ++p;
      continue;
    }
    const qsizetype minimum = type == 0 ? kDeletedMinimum : kPoiMinimum;
    // The type byte and the four length bytes must exist before int32At reads them.
    if (p + kDeletedMinimum > size) {
      inhalt.truncated = true;
      break;
    }
    const qsizetype length = int32At(bytes, p + 1);
    // The minimum also rules out zero and negative lengths, so p always advances.
    if (length < minimum || length > size - p) {
      inhalt.truncated = true;
      break;
    }
    if (type != 0) {
      Ov2Poi poi;
      poi.longitude = int32At(bytes, p + 5) / kCoordinateScale;
      poi.latitude = int32At(bytes, p + 9) / kCoordinateScale;
      const QByteArray field = bytes.mid(p + kNameOffset, std::min(length - kNameOffset, kMaxNameBytes));
      const qsizetype zero = field.indexOf('\0');
      poi.name = decodeText(zero < 0 ? field : field.left(zero));
      inhalt.pois.push_back(std::move(poi));
    }
    p += length;
  }
  return inhalt;
}

}  // namespace korvian
