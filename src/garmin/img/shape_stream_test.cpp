#include "garmin/img/shape_stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvian::garmin {
namespace {

// Packs fields least significant bit first, as the bit stream holds them. Each field is
// given as its digits, most significant first.
QByteArray bitStream(const std::vector<const char*>& fields) {
  std::vector<int> bits;
  for (const char* field : fields) {
    const std::string digits(field);
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) bits.push_back(*it == '1');
  }
  QByteArray bytes((static_cast<qsizetype>(bits.size()) + 7) / 8, '\0');
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (bits[i]) bytes[static_cast<qsizetype>(i / 8)] |= static_cast<char>(1 << (i % 8));
  }
  return bytes;
}

std::vector<std::pair<qint64, qint64>> pairs(const std::vector<ShapeDelta>& deltas) {
  std::vector<std::pair<qint64, qint64>> result;
  for (const ShapeDelta& d : deltas) result.emplace_back(d.lon, d.lat);
  return result;
}

using Pairs = std::vector<std::pair<qint64, qint64>>;

TEST(ShapeStream, CommonAndOwnSigns) {
  // Longitude common sign positive (1, 0), latitude own sign (0); widths 2 and 3; +3, -2.
  EXPECT_EQ(pairs(decodeShapeStream(QByteArray::fromHex("D9"), 0x00, false)), (Pairs{{3, -2}}));
  // Both common, longitude negative: base 1 gives 3-bit fields.
  EXPECT_EQ(pairs(decodeShapeStream(bitStream({"1", "1", "1", "0", "100", "011", "001", "010"}), 0x11, false)),
            (Pairs{{-4, 3}, {-1, 2}}));
}

TEST(ShapeStream, EscapesAddToTheNextField) {
  // Longitude common positive with 2-bit fields; latitude own sign with 3-bit fields.
  const auto decode = [](std::vector<const char*> fields) {
    std::vector<const char*> all{"1", "0", "0"};
    all.insert(all.end(), fields.begin(), fields.end());
    return pairs(decodeShapeStream(bitStream(all), 0x00, false));
  };
  EXPECT_EQ(decode({"01", "100", "010", "01", "001"}), (Pairs{{1, 5}, {1, 1}}));
  EXPECT_EQ(decode({"01", "100", "100", "110"}), (Pairs{{1, -8}}));
  EXPECT_EQ(decode({"01", "100"}), Pairs{});  // the stream ends inside an escape
}

TEST(ShapeStream, ExtraBitIsReadAndDropped) {
  // Longitude own sign: 2 + 1 + 1 extra bit = 4 bits, the extra bit read first.
  EXPECT_EQ(pairs(decodeShapeStream(bitStream({"0", "1", "0", "1", "111", "01", "0", "001", "10"}), 0x00, true)),
            (Pairs{{-1, 1}, {1, 2}}));
  // An escaped longitude: the extra bit comes once, before the first field; the
  // continuation field follows at once.
  // Latitude base 1: 3-bit fields.
  EXPECT_EQ(pairs(decodeShapeStream(bitStream({"0", "1", "0", "1", "100", "001", "001", "1", "010", "011"}), 0x10, true)),
            (Pairs{{4, 1}, {2, 3}}));
}

TEST(ShapeStream, FieldWidthsFollowTheBases) {
  // Base 10 longitude, own sign: 13 + 1 = 14 bits; with the extra bit 15. Latitude base 0
  // common positive: 2 bits. One point, then padding that cannot hold another.
  const QByteArray stream = bitStream({"0", "1", "0", "00000000000011", "01"});
  EXPECT_EQ(pairs(decodeShapeStream(stream, 0x0A, false)), (Pairs{{3, 1}}));
  const QByteArray withExtra = bitStream({"0", "1", "0", "1", "00000000000011", "01"});
  EXPECT_EQ(pairs(decodeShapeStream(withExtra, 0x0A, true)), (Pairs{{3, 1}}));
  EXPECT_TRUE(decodeShapeStream(QByteArray(), 0x00, false).empty());
}

}  // namespace
}  // namespace korvian::garmin
