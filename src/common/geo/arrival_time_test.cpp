/*
 * Checks the travel-time estimate: a table of distances and day's figures that give a duration,
 * the distance worked out from two positions, and the inputs that give no estimate.
 */
#include "common/geo/arrival_time.h"

#include "common/geo/distance.h"

#include <gtest/gtest.h>

namespace korvian::Navigation {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

// In the table these positions have no effect, since each distance there is other than 0.
constexpr Position kKoeln{50.936, 6.996};
constexpr Position kBerlin{52.52, 13.405};

struct ArrivalCase {
  double entfernungKm;
  QTime fahrzeit;
  const char* kilometer;
  minutes dauer;
};

class AnkunftszeitTable : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(AnkunftszeitTable, DayAverageSpeedPlusTwentyPercent) {
  const ArrivalCase& c = GetParam();
  const auto ankunft = Ankunftszeit(c.entfernungKm, kKoeln, kBerlin,
                                    {c.fahrzeit, QString::fromUtf8(c.kilometer)});
  // Has to be an ASSERT: the lines below dereference the optional.
  ASSERT_TRUE(ankunft.has_value());
  // Whole hours compare as minutes here, so hours(200) stands for 12000 minutes.
  EXPECT_EQ(ankunft->dauer, c.dauer);
  EXPECT_EQ(ankunft->entfernungKm, c.entfernungKm);
}

// For "119" the speed is 59.5 km/h: 10000 / 59.5 * 1.2 = 201.7 h, which rounds to 202.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnkunftszeitTable,
    ::testing::Values(
        // 100 km at 100 km/h: 1 h 12 min
        ArrivalCase{100, QTime(2, 0), "200", minutes(72)},
        ArrivalCase{100, QTime(2, 0), "200,0", minutes(72)},
        ArrivalCase{100, QTime(1, 30, 0), "150.0", minutes(72)},
        // 2.5 and 7.5 minutes round to the even neighbour
        ArrivalCase{1.25, QTime(1, 0), "36", minutes(2)},
        ArrivalCase{3.75, QTime(1, 0), "36", minutes(8)},
        // 166.67 h: still minutes
        ArrivalCase{10000, QTime(1, 0), "72", minutes(10000)},
        // 200 h: whole hours
        ArrivalCase{10000, QTime(2, 0), "120", hours(200)},
        ArrivalCase{10000, QTime(2, 0), "119", hours(202)},
        // no kilometres on the day yet: no time
        ArrivalCase{100, QTime(2, 0), "", minutes(0)}));

TEST(Ankunftszeit, ZeroDistanceMeansFromTheFixToTheDestination) {
  const auto ankunft = Ankunftszeit(0, kKoeln, kBerlin, {QTime(1, 0), "120"});
  ASSERT_TRUE(ankunft.has_value());
  const double km = SystemAPI::Entfernung(kKoeln.breite, kKoeln.laenge, kBerlin.breite, kBerlin.laenge);
  EXPECT_DOUBLE_EQ(ankunft->entfernungKm, km);
  // llrint rounds halves to the even neighbour by default, as the table expects of the estimate.
  EXPECT_EQ(ankunft->dauer, minutes(std::llrint(km / 120 * 1.2 * 60)));
}

TEST(Ankunftszeit, NoEstimateWithoutDrivingTimeOrKilometres) {
  EXPECT_EQ(Ankunftszeit(100, kKoeln, kBerlin, {QTime(0, 0), "200"}), std::nullopt);
  // An invalid QTime counts as 0:00, so it ends like the case above.
  EXPECT_EQ(Ankunftszeit(100, kKoeln, kBerlin, {QTime(), "200"}), std::nullopt);
  EXPECT_EQ(Ankunftszeit(100, kKoeln, kBerlin, {QTime(2, 0), "0"}), std::nullopt);
  // A text that is no number must not pass as a distance driven.
  EXPECT_EQ(Ankunftszeit(100, kKoeln, kBerlin, {QTime(2, 0), "abc"}), std::nullopt);
  // 20000 km at 0.1 km/h: beyond any duration
  EXPECT_EQ(Ankunftszeit(20000, kKoeln, kBerlin, {QTime(10, 0), "1"}), std::nullopt);
}

}  // namespace
}  // namespace korvian::Navigation
