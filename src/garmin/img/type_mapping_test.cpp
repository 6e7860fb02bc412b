/*
 * Pins the type mapping with hand-picked keys, mostly at the edges of ranges and right beside
 * single mapped values, so that a shifted bound or a reordered test shows up. Each table row holds
 * an input and its expected result, and a failure prints the type or key concerned.
 */
#include "garmin/img/type_mapping.h"

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

// Neighbouring keys check both sides of a bound: 0x05FF gives 3 and 0x0600 gives 4, 0x1100 gives
// 10 and 0x1101 gives 14.
TEST(TypeMapping, PointLevels) {
  const std::pair<int, int> cases[] = {
      {0x0100, 2},  {0x0300, 3},  {0x05FF, 3},  {0x0600, 4}, {0x0800, 7},  {0x0A00, 11}, {0x0A01, 9},
      {0x0A05, 9},  {0x1100, 10}, {0x1101, 14}, {0x1400, 1}, {0x1401, 14}, {0x1500, 2},  {0x1E00, 4},
      {0x1F00, 5},  {0x2800, 6},  {0x2801, 14}, {0x6404, 14},
  };
  for (const auto& [key, level] : cases) EXPECT_EQ(GetLevel(key), level) << std::hex << key;
}

TEST(TypeMapping, LinesAndTrackGrades) {
  struct Case {
    int type;
    const char* label;
    int level, typClass, grade;
  };
  // The same type 0x07 appears with and without a grade text, since the label changes its level
  // and class. Types 0x10 and 0x3F are unmapped and expect level 0.
  const Case cases[] = {
      {0x07, "(3 - Moderate)", 13, 33, 3}, {0x07, "Hauptstrasse", 12, 34, 0}, {0x16, "(5 - Very Bad)", 13, 33, 5},
      {0x0A, "", 13, 33, 0},               {0x0A, "(2 - Good)", 13, 33, 2},   {0x0E, "", 13, 33, 1},
      {0x0F, "x", 13, 33, 2},              {0x01, "", 4, 48, 0},               {0x1E, "", 1, 20, 0},
      {0x26, "", 9, 52, 0},                {0x10, "", 0, 0, 0},                {0x3F, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ShapeClass cls = GetLineLevel(c.type, QString::fromLatin1(c.label));
    EXPECT_EQ(cls.level, c.level) << c.type;
    // Level 0 means the line is not stored, so its class is not compared.
    if (c.level > 0) {
      EXPECT_EQ(cls.TypClass, c.typClass) << c.type;
    }
    EXPECT_EQ(cls.TrackTyp, c.grade) << c.type;
  }
  // Other capitals or any text after the grade must give no grade at all.
  EXPECT_EQ(GetTrackTyp(QStringLiteral("(1 - very good)")), 0);
  EXPECT_EQ(GetTrackTyp(QStringLiteral("(1 - Very Good) trail")), 0);
  EXPECT_EQ(GetTrackTyp(QStringLiteral("(4 - Bad)")), 4);
}

TEST(TypeMapping, Polygons) {
  // 0x0B and 0x3C lie inside ranges, while 0x4D and 0x09 fall in gaps between them.
  const std::tuple<int, int, int> cases[] = {
      {0x13, 15, 89}, {0x01, 10, 86}, {0x05, 12, 87}, {0x0E, 8, 87}, {0x0B, 10, 82},
      {0x50, 10, 80}, {0x3C, 9, 62},  {0x4F, 11, 80}, {0x4D, 0, 0},  {0x09, 0, 0},
  };
  for (const auto& [type, level, typClass] : cases) {
    const ShapeClass cls = GetPolygonLevel(type);
    EXPECT_EQ(cls.level, level) << type;
    if (level > 0) {
      EXPECT_EQ(cls.TypClass, typClass) << type;
    }
    EXPECT_EQ(cls.TrackTyp, 0);
  }
}

TEST(TypeMapping, PoiKindsAndTags) {
  EXPECT_EQ(GetPOIID(0x2A0A).POIID, 21495);
  EXPECT_EQ(GetPOIID(0x2A0A).POIInfo, QStringLiteral("|cuisine|pizza"));
  EXPECT_EQ(GetPOIID(0x2A11).POIID, 21495);
  EXPECT_TRUE(GetPOIID(0x2A11).POIInfo.isEmpty());
  EXPECT_EQ(GetPOIID(0x2B04).POIInfo, QStringLiteral("|stars|resort"));
  EXPECT_EQ(GetPOIID(0x6512).POIID, 80010);
  // The first three keys sit right beside mapped ones, such as 0x2C01 between 0x2C00 and 0x2C02.
  for (const int key : {0x2C01, 0x2A13, 0x5904, 0}) EXPECT_EQ(GetPOIID(key).POIID, 0) << key;
}

}  // namespace
}  // namespace korvian::garmin
