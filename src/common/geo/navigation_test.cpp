/*
 * Pins down the angle and distance helpers, mostly with small figures that can be checked by hand.
 * Courses run from a table; the other functions are tested one by one, including their special
 * results for equal points and the error raised outside -1 to 1.
 */
#include "common/geo/navigation.h"

#include "common/vb/vb_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace korvian::Navigation {
namespace {

// One hop and its expected course in whole degrees.
struct CourseCase {
  double lat1, lon1, lat2, lon2;
  int kurs;
};

class KursTable : public ::testing::TestWithParam<CourseCase> {};

TEST_P(KursTable, MeasuresClockwiseFromNorth) {
  const CourseCase& c = GetParam();
  EXPECT_EQ(Kurs(c.lat1, c.lon1, c.lat2, c.lon2), c.kurs);
}

// The diagonal hops start at the equator, where the cosine of the mean latitude, 0.99996, is too
// near 1 to move the rounded course off 45, 135, 225 or 315.
INSTANTIATE_TEST_SUITE_P(
    Quadrants, KursTable,
    ::testing::Values(CourseCase{50, 8, 51, 8, 0}, CourseCase{50, 8, 50, 9, 90},
                      CourseCase{50, 8, 49, 8, 180}, CourseCase{50, 8, 50, 7, 270},
                      CourseCase{0, 0, 1, 1, 45}, CourseCase{0, 0, -1, 1, 135},
                      CourseCase{0, 0, -1, -1, 225}, CourseCase{0, 0, 1, -1, 315},
                      // across the antimeridian the short way
                      CourseCase{10, 179.9, 10, -179.9, 90}, CourseCase{10, -179.9, 10, 179.9, 270},
                      // 359.6 degrees round up to 360
                      CourseCase{0, 0, 1, -0.007, 360}));

TEST(Kurs, NoCourseWithoutMovement) {
  EXPECT_EQ(Kurs(50, 8, 50, 8), std::nullopt);
  // Longitudes 8 and 368 are the same meridian: the difference of 360 reduces to 0.
  EXPECT_EQ(Kurs(50, 8, 50, 368), std::nullopt);
  EXPECT_EQ(Kurs(std::nan(""), 8, 50, 8), std::nullopt);
}

TEST(AbstandZurStrecke, HeightOverTheSegment) {
  const PunktXY p1{0, 0};
  const PunktXY p2{4, 0};
  // The tolerance is wider for points on the line, because the square root in Heron's formula
  // magnifies a rounding error near zero.
  EXPECT_NEAR(AbstandZurStrecke(p1, p2, {2, 0}, true), 0, 1e-3);
  EXPECT_NEAR(AbstandZurStrecke(p1, p2, {2, 3}, false), 3, 1e-5);
  EXPECT_NEAR(AbstandZurStrecke(p1, p2, {1, 1}, true), 1, 1e-5);
}

TEST(AbstandZurStrecke, StrictMeasuresPointsBeyondAnEndToThatEnd) {
  const PunktXY p1{0, 0};
  const PunktXY p2{4, 0};
  // on the extended line beyond p2: the plain height is 0, strict gives the distance to p2
  EXPECT_NEAR(AbstandZurStrecke(p1, p2, {7, 0}, false), 0, 1e-3);
  // p is 7 from p1, more than the length 4, so the distance to p2, 3, replaces the height.
  EXPECT_NEAR(AbstandZurStrecke(p1, p2, {7, 0}, true), 3, 1e-5);
  // Here p2 is the far end at 7, so the second rule measures to p1.
  EXPECT_NEAR(AbstandZurStrecke(p1, p2, {-3, 0}, true), 3, 1e-5);
  // farther than the segment length from both ends: the first rule measures to p2
  EXPECT_NEAR(AbstandZurStrecke(p1, p2, {-3, 4}, true), std::sqrt(65.0f), 1e-5);
}

TEST(AbstandZurStrecke, SegmentWithoutLengthMeasuresToItsPoint) {
  EXPECT_FLOAT_EQ(AbstandZurStrecke({1, 1}, {1, 1}, {4, 5}, false), 5);
  // With length 0 the strict rule applies too, but both end distances are 5 and change nothing.
  EXPECT_FLOAT_EQ(AbstandZurStrecke({1, 1}, {1, 1}, {4, 5}, true), 5);
}

TEST(Peilung, AngleToTheNorthSouthAxis) {
  EXPECT_EQ(Peilung({8, 50}, {8, 50}), 181);
  EXPECT_EQ(Peilung({8, 50}, {8, 51}), 0);
  EXPECT_EQ(Peilung({8, 0}, {9, 0}), 90);
  EXPECT_EQ(Peilung({0, 0}, {1, 1}), 45);
  // Swapping the points must not matter, since the angle is to an axis and has no direction.
  EXPECT_EQ(Peilung({1, 1}, {0, 0}), 45);
}

TEST(LinienWinkel, AngleToTheNorthSouthAxis) {
  EXPECT_EQ(LinienWinkel({8, 50}, {8, 50}), 91);
  EXPECT_FLOAT_EQ(LinienWinkel({0, 0}, {0, 2}), 0);
  // dx is taken as an absolute value, so a line to the west also reads 90.
  EXPECT_NEAR(LinienWinkel({0, 0}, {-3, 0}), 90, 1e-4);
  EXPECT_NEAR(LinienWinkel({0, 0}, {1, 1}), 45, 1e-4);
}

TEST(ArcTan2, LeftHalfPlaneIsShiftedByMinusPi) {
  EXPECT_EQ(ArcTan2(0, 0), 0);
  EXPECT_NEAR(ArcTan2(1, 1), kPi / 4, 1e-12);
  // atan(-1) is -pi/4, and the shift by pi takes it to -5pi/4, where std::atan2 would give 3pi/4.
  EXPECT_NEAR(ArcTan2(-1, 1), -kPi / 4 - kPi, 1e-12);
  // The substitute 1e-11 for x misses pi/2 by about that much, well inside the tolerance.
  EXPECT_NEAR(ArcTan2(0, 1), kPi / 2, 1e-9);
}

TEST(ArcSinArcCos, MatchTheLibraryAndTheEnds) {
  for (const float x : {-0.9f, -0.5f, 0.0f, 0.3f, 0.99f}) {
    EXPECT_NEAR(ArcSin(x), std::asin(x), 1e-6) << x;
    EXPECT_NEAR(ArcCos(x), std::acos(x), 1e-6) << x;
  }
  // Exactly 1 and -1 take the separate branch for a zero root.
  EXPECT_FLOAT_EQ(ArcSin(1), 1.5707964f);
  EXPECT_FLOAT_EQ(ArcSin(-1), -1.5707964f);
  EXPECT_FLOAT_EQ(ArcCos(1), 0);
  EXPECT_FLOAT_EQ(ArcCos(-1), 3.1415927f);
}

TEST(ArcSinArcCos, ArgumentsBeyondOneRaiseError5) {
  // Caught by hand because the error number is checked as well as the type.
  try {
    ArcSin(1.5f);
    FAIL() << "no error raised";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), 5);
  }
  EXPECT_THROW(ArcCos(-2.0f), VbError);
}

}  // namespace
}  // namespace korvian::Navigation
