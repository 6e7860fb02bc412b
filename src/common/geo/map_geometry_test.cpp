#include "common/geo/map_geometry.h"

#include "common/vb/vb_error.h"

#include <gtest/gtest.h>

namespace korvian::SystemAPI {
namespace {

TEST(MapGeometryTest, SegmentDistance) {
  // P a tenth of a degree north of the middle of an east-west segment at the equator.
  EXPECT_NEAR(GiveSegDistance(0.5f, 0.1f, 0.0f, 0.0f, 1.0f, 0.0f), 11.13f, 0.05f);
  // Farther off than the segment is long, the end rule takes the distance to an end.
  EXPECT_NEAR(GiveSegDistance(0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f), 124.4f, 0.2f);
  // P beyond the end B: the distance to B.
  EXPECT_NEAR(GiveSegDistance(2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f), 111.3f, 0.2f);
  // A equal to B: no line, 1000 unless both end distances exceed it.
  EXPECT_FLOAT_EQ(GiveSegDistance(0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f), 1000.0f);
}

TEST(MapGeometryTest, CourseClockwiseFromNorth) {
  EXPECT_FLOAT_EQ(GiveCourse(48.0f, 8.0f, 47.0f, 8.0f), 180.0f);
  EXPECT_FLOAT_EQ(GiveCourse(47.0f, 8.0f, 48.0f, 8.0f), 0.0f);
  EXPECT_NEAR(GiveCourse(0.0f, 8.0f, 0.0f, 9.0f), 90.0f, 0.5f);
  EXPECT_NEAR(GiveCourse(0.0f, 9.0f, 0.0f, 8.0f), 270.0f, 0.5f);
}

TEST(MapGeometryTest, AngleInThePlane) {
  EXPECT_NEAR(GiveAngle(0, 0, 0, 10), 0.0f, 0.1f);
  EXPECT_NEAR(GiveAngle(0, 0, 10, 0), 90.0f, 0.1f);
  EXPECT_NEAR(GiveAngle(0, 0, 0, -10), 180.0f, 0.1f);
  EXPECT_NEAR(GiveAngle(0, 0, -10, 0), -90.0f, 0.1f);
  EXPECT_NEAR(GiveAngle(0, 0, -10, 10), 315.0f, 0.1f);
  EXPECT_NEAR(GiveAngle(0, 0, 10, -10), 135.0f, 0.1f);
  EXPECT_FLOAT_EQ(GiveAngle(3, 4, 3, 4), 0.0f);
}

}  // namespace
}  // namespace korvian::SystemAPI
