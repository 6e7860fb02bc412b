/*
 * Checks both distance formulas at their edges: coinciding points, poles, antipodes, the
 * antimeridian, NaN and overflow. Tolerances are in km and leave room for the error of
 * single-precision angles.
 */
#include "common/geo/distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace korvian::SystemAPI {
namespace {

TEST(Entfernung, CoincidentPointsGiveZero) {
  EXPECT_EQ(Entfernung(50.936, 6.996, 50.936, 6.996), 0);
  EXPECT_EQ(Entfernung(0, 0, 0, 0), 0);
}

TEST(Entfernung, PointsAtThePoleLieWithinSinglePrecision) {
  // The float nearest pi/2 leaves a cosine of about -4e-8, so the longitudes still count a little
  // at the pole and the result is near 5e-4 km, not exactly 0.
  EXPECT_NEAR(Entfernung(-90, 0, -90, 120), 0, 1e-3);
}

TEST(Entfernung, PolesAndAntipodesGiveHalfTheCircumference) {
  const double halb = std::numbers::pi * kErdradiusKm;
  EXPECT_NEAR(Entfernung(90, 0, -90, 0), halb, 2e-3);
  EXPECT_NEAR(Entfernung(0, 0, 0, 180), halb, 2e-3);
  EXPECT_NEAR(Entfernung(0, -90, 0, 90), halb, 2e-3);
}

TEST(Entfernung, AntimeridianIsCrossedTheShortWay) {
  // The raw difference is 359.8 degrees; its cosine equals that of 0.2 degrees, so no wrapping is
  // needed.
  EXPECT_NEAR(Entfernung(0, 179.9, 0, -179.9), Entfernung(0, 0, 0, 0.2), 1e-3);
}

TEST(Entfernung, NeverNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(std::isnan(Entfernung(nan, 0, 1, 1)));
}

struct PlaneCase {
  double x1;
  float y1, x2, y2;
  float abstand;
};

class EbenerAbstandTable : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(EbenerAbstandTable, IsTheEuclideanDistance) {
  const PlaneCase& c = GetParam();
  EXPECT_FLOAT_EQ(EbenerAbstand(c.x1, c.y1, c.x2, c.y2), c.abstand);
}

// In the last case 1e300 squared overflows to infinity, which comes back as 0.
INSTANTIATE_TEST_SUITE_P(Cases, EbenerAbstandTable,
                         ::testing::Values(PlaneCase{0, 0, 3, 4, 5}, PlaneCase{3, 4, 0, 0, 5},
                                           PlaneCase{1.5, -2, 1.5, -2, 0},
                                           PlaneCase{-1, -1, 2, 3, 5},
                                           PlaneCase{1e300, 0, 0, 0, 0}));

}  // namespace
}  // namespace korvian::SystemAPI
