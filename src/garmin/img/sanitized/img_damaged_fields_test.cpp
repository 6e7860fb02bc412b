// Hand-made maps with one header field set to a value no map holds: the damage is reported,
// and decoding what was read neither leaves its data nor computes out of range. Built with
// AddressSanitizer and UndefinedBehaviorSanitizer, like the corruption test.
#include "garmin/img/img_map.h"

#include "garmin/img/testing/built_map.h"
#include "garmin/img/testing/img_test_data.h"

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

using testing::Bytes;

using testing::kWholeWorld;

// A field of one subfile and the value written over it.
struct Damage {
  const char* type;
  qint64 offset;
  qint64 value;
};

QByteArray damaged(const QByteArray& subfile, const char* type, const Damage& damage) {
  Bytes bytes{subfile};
  if (qstrcmp(type, damage.type) == 0) bytes.put(damage.offset, damage.value, 1);
  return bytes.data;
}

// A tile whose objects use every offset multiplier: a labelled point, a POI and a road
// named through its NET record.
QByteArray tile(const Damage& damage) {
  Bytes objects;
  objects.u16(0);  // the polylines pointer, set below
  objects.u8(0x2C).u24(1).u16(0).u16(0);
  objects.u8(0x2A).u24(0x400000).u16(0).u16(0);
  objects.put(0, objects.data.size(), 2);
  objects.u8(0x06).u24(0x800000 | 3).u16(0).u16(0).u8(1).u8(0).u8(0xD9);
  const QByteArray labels = QByteArray("\0MAIN ST\0CAFE\0", 14);
  const QByteArray record = testing::subDivisionRecord(0, 0x50, 0x060000, 0x220000, 0x8010, 0x10);

  testing::ImgBuilder builder;
  builder.add("00000001", "TRE",
              damaged(testing::treSubfile(0x228000, 0x070000, 0x218000, 0x050000, {{0, 24, 1}}, record), "TRE", damage));
  builder.add("00000001", "RGN", damaged(testing::rgnSubfile(objects.data), "RGN", damage));
  builder.add("00000001", "LBL", damaged(testing::lblSubfile(labels, Bytes().u24(9).data), "LBL", damage));
  builder.add("00000001", "NET", damaged(testing::netSubfile(Bytes().u24(0).u24(1).data), "NET", damage));
  return builder.build();
}

TEST(ImgDamagedFields, OffsetMultipliersBeyondAnyMapAreReported) {
  const Damage damages[] = {
      {"NET", 0x1D, 200},  // road record multiplier
      {"LBL", 0x1D, 200},  // label offset multiplier
      {"LBL", 0x5F, 200},  // POI record multiplier
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(std::string(damage.type) + " field " + std::to_string(damage.offset));
    testing::BuiltMap built(tile(damage));
    ImgMap& map = built.map();
    ASSERT_TRUE(map.ReadGarminHead()) << map.LastError.toStdString();
    EXPECT_FALSE(map.setupErrors.isEmpty());

    Garmin_TRE& tre = map.TREReaders.begin()->second;
    testing::CollectingStore store;
    tre.ShowGarmin(0, kWholeWorld, map.rgnOf(tre.SubFileName), map.labelsOf(tre.SubFileName), store);
    ASSERT_EQ(store.stored.size(), 1U);
    const DecodedSubdivision& objects = store.stored.front();
    EXPECT_EQ(objects.nodes.size(), 1U);
    EXPECT_EQ(objects.shapes.size(), 1U);
  }
}

}  // namespace
}  // namespace korvian::garmin
