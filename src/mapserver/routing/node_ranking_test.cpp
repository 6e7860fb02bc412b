// The ranking of nodes reached by a step: horizon, estimate of the time left, weight.
#include "mapserver/routing/node_ranking.h"

#include <gtest/gtest.h>

namespace korvian::mapserver::routing {
namespace {

// Baseline for the tests below: 24 km driven in 0.3 + 0.01 h, which averages about 77 km/h. At 20
// km from the start it lies beyond both start-related bounds, the 10 km one and 1.25 times its 8
// km horizon.
RankInput FarFromStart() {
  RankInput in;
  in.dStart = 20;
  in.dZiel = 60;
  in.startToEnd = 80;
  in.factor = 0.9;
  in.driveSpeed = 80;
  in.typId = 430000000;
  in.kmDriven = 24;
  in.hoursBefore = 0.3;
  in.stepHours = 0.01;
  return in;
}

TEST(NodeRankingTest, Horizon) {
  struct Case {
    const char* what;
    double dStart;
    double dZiel;
    double factor;
    double driveSpeed;
    std::int32_t typId;
    bool marker;
    double w;
  };
  // The speeds 56, 46 and 31 sit just above their bounds, and 30 itself already counts as slow. At
  // full factor 50 km/h gives 18, not the 4 of a step above 45. In the last case 60 km/h would
  // give 6, but twice 6 reaches past the 8 km left, so a third of the way is used.
  const Case cases[] = {
      {"fast road far from the start", 20, 60, 0.9, 80, 430000000, false, 8},
      {"full factor", 20, 60, 1, 50, 430000000, false, 18},
      {"above 55", 20, 60, 0.9, 56, 430000000, false, 6},
      {"above 45", 20, 60, 0.9, 46, 430000000, false, 4},
      {"above 30", 20, 60, 0.9, 31, 430000000, false, 3},
      {"slow", 20, 60, 0.9, 30, 430000000, false, 2},
      {"within 10 km of the start", 5, 60, 0.9, 80, 430000000, false, 1 + 8 * 5 / 10.0},
      {"near the start on a minor road", 3, 60, 0.9, 80, 380000000, false, 3},
      {"near the start on a main road", 2, 60, 0.8, 80, 460000000, false, 5 * 0.8 * 0.8},
      {"residential area", 20, 60, 0.9, 80, 380000000, true, 3},
      {"destination 8 km away", 20, 8, 0.9, 60, 430000000, false, 8 / 3.0},
  };
  for (const Case& c : cases) {
    RankInput in = FarFromStart();
    in.dStart = c.dStart;
    in.dZiel = c.dZiel;
    in.factor = c.factor;
    in.driveSpeed = c.driveSpeed;
    in.typId = c.typId;
    in.residentialMarker = c.marker;
    EXPECT_NEAR(Horizon(in), c.w, 1e-9) << c.what;
  }
}

TEST(NodeRankingTest, EstimateAndRankingValues) {
  const RankInput in = FarFromStart();
  const Ranking r = RankNode(in);
  ASSERT_DOUBLE_EQ(r.w, 8);
  // The small terms keep this quotient and the later 8 / v finite when the time or the distance is
  // 0.
  const double v = 24 / (0.31 + 0.0001) + 0.0001;
  EXPECT_NEAR(r.h, 8 / v, 1e-12) << "far beyond the horizon: at the average speed so far";
  EXPECT_NEAR(r.s, 8.0 / 80, 1e-12);
  // Two horizons of 8 km are taken off the 60 km left; the 44 km that remain equal the speed only
  // by coincidence, giving 1 h.
  EXPECT_NEAR(r.q, (60 - 16) / 44.0, 1e-12) << "route choice 0: 44 km/h beyond the horizon";
  EXPECT_NEAR(r.m, 1 + (60.001 / 80.001) / 1.2, 1e-12);
  EXPECT_NEAR(r.kostenSeitStart, 0.31, 1e-12);
  EXPECT_NEAR(r.kostenGesamt, r.m * 0.31 + r.h + r.q + r.s, 1e-12);
  EXPECT_EQ(r.kostenZZiel, 0) << "no second target";

  RankInput best = in;
  best.routenfaktor = 4;
  EXPECT_NEAR(RankNode(best).q, (60 - 16) / 52.0, 1e-12);
  EXPECT_LT(RankNode(best).kostenGesamt, r.kostenGesamt);

  RankInput nearHorizon = in;
  // Within 10 km of the start the horizon is 1 + 8 * 9 / 10 = 8.2, and 9 is less than 1.25 * 8.2 =
  // 10.25, so the blended speed applies.
  nearHorizon.dStart = 9;
  const Ranking near = RankNode(nearHorizon);
  EXPECT_NEAR(near.h, near.w / ((4 * v + 80) / 5), 1e-12) << "within 1.25 w of the start the road speed counts";

  RankInput penalty = in;
  penalty.headingPenalty = 0.05;
  const Ranking turned = RankNode(penalty);
  EXPECT_NEAR(turned.kostenSeitStart, 0.36, 1e-12);
  EXPECT_NEAR(turned.h, r.h, 1e-12) << "the penalty does not lower the average speed";

  RankInput second = in;
  second.dSecondTarget = 30;
  EXPECT_NEAR(RankNode(second).kostenZZiel, r.m * (0.31 + r.h + (30 - 16) / 50.0 + r.s), 1e-12);

  RankInput atDestination = in;
  atDestination.dZiel = 0;
  // The 0.001 in both distances keeps the ratio defined for a zero distance and leaves the weight
  // a trace above 1 here.
  EXPECT_NEAR(RankNode(atDestination).m, 1 + (0.001 / 80.001) / 1.2, 1e-12);
}

}  // namespace
}  // namespace korvian::mapserver::routing
