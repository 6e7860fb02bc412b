/*
 * Pins the band correction, the running mean with its cap and the switch of the clock label with
 * figures worked out by hand.
 */
#include "main/gps/statistics/display_values.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(DisplayValuesTest, TheSpeedometerCorrectionByBand) {
  const Tachoanpassung anpassung{3, 5, 6};
  struct Fall {
    double s, erwartet;
  };
  // 50 and 100 belong to the band they close, and 200 still uses the 150 share: 200 + 200 x 6 /
  // 150 = 208.
  for (const Fall fall : {Fall{50, 53}, Fall{100, 105}, Fall{150, 156}, Fall{0, 0}, Fall{25, 26.5}, Fall{200, 208}}) {
    EXPECT_DOUBLE_EQ(Tachoanzeige(fall.s, anpassung), fall.erwartet) << fall.s;
  }
  EXPECT_DOUBLE_EQ(Tachoanzeige(80, {}), 80);
}

TEST(DisplayValuesTest, MeanAndHighestSpeed) {
  Tempostatistik statistik;
  statistik.aufnehmen(50);
  EXPECT_EQ(statistik.TempoMittel, 50);
  statistik.aufnehmen(0);
  EXPECT_EQ(statistik.TempoMittel, 33) << "(2 x 50 + 0) / 3";
  // More samples than the cap of 3000, so the count must stop while the mean goes on moving
  // towards 100.
  for (int i = 0; i < 5000; ++i) statistik.aufnehmen(100);
  EXPECT_EQ(statistik.TempoMittelAnzahl, 3000);
  EXPECT_GT(statistik.TempoMittel, 90);
  EXPECT_EQ(statistik.TempoMax, 100);
  statistik.zuruecksetzen();
  EXPECT_EQ(statistik.TempoMax, 0);
}

TEST(DisplayValuesTest, TheClockShowsTheTripTimeAtHalfMinutes) {
  const QDateTime start(QDate(2026, 5, 1), QTime(8, 0));
  const QDateTime jetzt(QDate(2026, 5, 1), QTime(10, 25, 31));
  // The seconds of the fix text decide, not those of jetzt, which stay at 31 throughout.
  EXPECT_EQ(uhrzeitText("10:25:29", jetzt, start), "10:25:29");
  for (const char* zeit : {"10:25:30", "10:25:31", "10:25:32"}) {
    EXPECT_EQ(uhrzeitText(zeit, jetzt, start), "- 02:25 -") << zeit;
  }
  EXPECT_EQ(uhrzeitText("10:25:33", jetzt, start), "10:25:33");
  EXPECT_EQ(uhrzeitText("", jetzt, start), "");
}

}  // namespace
}  // namespace korvian
