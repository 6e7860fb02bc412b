/*
 * Checks the TRE reader against small generated maps: header and level decoding, sign thresholds,
 * subdivision records and the tree walk. Each test builds a TRE subfile, puts it into a map beside
 * an RGN subfile and calls ReadGarminHead before ReadSubDivs or ShowGarmin runs. Records that stop
 * early and child numbers that point backwards show what the reader keeps and where the walk ends.
 */
#include "garmin/img/garmin_tre.h"

#include "garmin/img/map_units.h"
#include "garmin/img/testing/built_map.h"
#include "garmin/img/testing/img_test_data.h"

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

using testing::BuiltMap;
using testing::ImgBuilder;

// ShowGarmin gives up without an RGN reader, so the map gets an RGN subfile filled with zero
// bytes.
QByteArray mapWithTre(const QByteArray& tre) {
  ImgBuilder builder;
  builder.add("00000001", "TRE", tre);
  builder.add("00000001", "RGN", testing::rgnSubfile(QByteArray(64, '\0')));
  return builder.build();
}

// Levels 3, 2, 1, 0 with 1, 4, 16 and 80 subdivisions; every parent has its children in order.
QByteArray fourLevelTre() {
  const int counts[] = {1, 4, 16, 80};
  // Number of each level's first subdivision: 1, then 1 + 1, 2 + 4 and 6 + 16.
  const int starts[] = {1, 2, 6, 22};
  QByteArray records;
  for (int r = 0; r < 4; ++r) {
    const int perParent = r == 0 ? 1 : counts[r] / counts[r - 1];
    for (int k = 0; k < counts[r]; ++k) {
      // The last child of each parent ends its sibling chain; at level 1 that is every fourth
      // record.
      const bool last = (k + 1) % perParent == 0;
      // Number 21 is k = 15 in the third level, so its child number is 22 + 15 * 5 = 97.
      const int nextSub = r == 3 ? -1 : starts[r + 1] + k * (counts[r + 1] / counts[r]);
      records += testing::subDivisionRecord(starts[r] + k, 0, 0x060000, 0x220000, (last ? 0x8000 : 0) | 0x10, 0x10,
                                            nextSub);
    }
  }
  return testing::treSubfile(0x228000, 0x070000, 0x218000, 0x050000,
                             {{3, 18, 1}, {2, 20, 4}, {1, 22, 16}, {0, 24, 80}}, records);
}

TEST(GarminTre, LevelRecordsAndSubdivisionRecords) {
  BuiltMap built(mapWithTre(fourLevelTre()));
  ImgMap& map = built.map();
  ASSERT_TRUE(map.ReadGarminHead());
  Garmin_TRE& tre = map.TREReaders.begin()->second;
  EXPECT_EQ(tre.LevelInfo, QStringLiteral("3,18,1,2,20,4,1,22,16,0,24,80,"));
  EXPECT_EQ(tre.MaxSubDivs, 101);
  for (int level = 0; level < 16; ++level) EXPECT_EQ(map.LevelUsed[level], level <= 3);

  tre.ReadSubDivs(nullptr);
  EXPECT_TRUE(map.source().PendingError.isEmpty()) << map.source().PendingError.toStdString();
  ASSERT_EQ(tre.SubDivs().size(), 101U);
  EXPECT_EQ(tre.SubDivs()[20].Level, 1);
  EXPECT_EQ(tre.SubDivs()[20].NextSub, 97);  // 16-byte records up to number 21
  EXPECT_EQ(tre.SubDivs()[21].Level, 0);
  EXPECT_EQ(tre.SubDivs()[21].NextSub, 0);   // 14-byte records from number 22
  // fourLevelTre gives each record its own number as the RGN offset, so number 101 starts at 101
  // and number 100 ends there.
  EXPECT_EQ(tre.SubDivs()[100].OffsetRGN, 101);
  EXPECT_EQ(tre.SubDivs()[99].OffsetEnd, 101);
  EXPECT_EQ(tre.SubDivs()[100].OffsetEnd, -1);
  EXPECT_EQ(tre.DataOffsetStart, tre.Offset + 1);
  // Half sizes are in units of the level grid: 16 units of 2^(24-18) map units at level 3.
  const Garmin_RGNSubDiv& top = tre.SubDivs()[0];
  EXPECT_EQ(top.Bits, 18);
  EXPECT_NEAR(top.MaxLon - top.Lon, 16 * 64 * kDegreesPerUnit, 1e-5);

  // The walk reaches every subdivision through the child pointers and sibling chains.
  testing::CollectingStore store;
  tre.ShowGarmin(0, {180, 90, -180, -90}, map.rgnOf(tre.SubFileName), map.labelsOf(tre.SubFileName), store);
  // A box over the whole world prunes nothing, so the count is 1 + 4 + 16 + 80.
  EXPECT_EQ(tre.ShowDivs, 101);
  tre.ShowGarmin(2, {180, 90, -180, -90}, map.rgnOf(tre.SubFileName), map.labelsOf(tre.SubFileName), store);
  // Subdivisions at the wanted level queue no children, which leaves 1 + 4.
  EXPECT_EQ(tre.ShowDivs, 5);
}

TEST(GarminTre, SignThresholdsAndTheWidthWord) {
  // 0xC123 sets bits 15 and 14 above a width of 0x123, so bit 14 must not leak into the 291
  // expected below.
  const QByteArray record = testing::subDivisionRecord(0, 0, 0x800000, 0x800000, 0xC123, 5);
  BuiltMap built(mapWithTre(testing::treSubfile(0x800000, 0x800000, 0x800000, 0xFFFFFF, {{0, 24, 1}}, record)));
  ImgMap& map = built.map();
  ASSERT_TRUE(map.ReadGarminHead());
  Garmin_TRE& tre = map.TREReaders.begin()->second;
  EXPECT_FLOAT_EQ(tre.BNorth, 180.0f);
  EXPECT_FLOAT_EQ(tre.BEast, 180.0f);
  EXPECT_FLOAT_EQ(tre.BSouth, -180.0f);
  // 0xFFFFFF is one map unit west of zero.
  EXPECT_FLOAT_EQ(tre.BWest, static_cast<float>(-kDegreesPerUnit));
  tre.ReadSubDivs(nullptr);
  ASSERT_EQ(tre.SubDivs().size(), 1U);
  const Garmin_RGNSubDiv& sub = tre.SubDivs()[0];
  EXPECT_FLOAT_EQ(sub.Lon, 180.0f);
  EXPECT_FLOAT_EQ(sub.Lat, -180.0f);
  EXPECT_TRUE(sub.Terminate);
  EXPECT_EQ(sub.Width, 291.0f);
  EXPECT_EQ(sub.Height, 5.0f);
}

TEST(GarminTre, MissingRecordsAreReportedAndTheRestKept) {
  // The first record carries a child number and takes 16 bytes, the second 14. The levels ask for
  // 1 + 5 records, so reading stops after two of six.
  QByteArray records = testing::subDivisionRecord(0, 0, 0x060000, 0x220000, 0x8010, 0x10, 2);
  records += testing::subDivisionRecord(0, 0, 0x060000, 0x220000, 0x8010, 0x10);
  QByteArray tre = testing::treSubfile(0x228000, 0x070000, 0x218000, 0x050000, {{1, 22, 1}, {0, 24, 5}}, records);
  BuiltMap built(mapWithTre(tre));
  ImgMap& map = built.map();
  ASSERT_TRUE(map.ReadGarminHead());
  Garmin_TRE& reader = map.TREReaders.begin()->second;
  reader.ReadSubDivs(nullptr);
  EXPECT_EQ(reader.SubDivs().size(), 2U);
  EXPECT_TRUE(map.source().PendingError.endsWith(QStringLiteral(" / 00000001 read Divisions")))
      << map.source().PendingError.toStdString();
}

// A tree whose child pointers loop back is walked once, not forever.
TEST(GarminTre, DamagedChildPointersCannotLoop) {
  QByteArray records;
  records += testing::subDivisionRecord(0, 0, 0x060000, 0x220000, 0x0010, 0x10, 1);  // points at itself
  records += testing::subDivisionRecord(0, 0, 0x060000, 0x220000, 0x8010, 0x10, 1);
  records += testing::subDivisionRecord(0, 0x10, 0x060000, 0x220000, 0x8010, 0x10);
  BuiltMap built(mapWithTre(testing::treSubfile(0x228000, 0x070000, 0x218000, 0x050000,
                                                {{1, 22, 2}, {0, 24, 1}}, records)));
  ImgMap& map = built.map();
  ASSERT_TRUE(map.ReadGarminHead());
  auto& [name, tre] = *map.TREReaders.begin();
  testing::CollectingStore store;
  tre.ShowGarmin(0, {180, 90, -180, -90}, map.rgnOf(name), map.labelsOf(name), store);
  // Number 1 is visited, then its sibling 2, whose Terminate mark ends the chain. Both child
  // numbers are 1, which lies after neither parent, so nothing is queued and the level 0 record is
  // never reached.
  EXPECT_EQ(tre.ShowDivs, 2);
  EXPECT_TRUE(store.stored.empty());
}

}  // namespace
}  // namespace korvian::garmin
