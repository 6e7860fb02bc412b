/*
 * Checks both texts over one table of durations, including the change at 60 minutes and travel
 * times longer than a day.
 */
#include "main/mapwindow/guidance/ziel_texte.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

using std::chrono::minutes;

TEST(ZielTexte, TravelTimeAndArrival) {
  struct Fall {
    int minuten;
    const char* dauer;
    const char* ankunft;  // from 22:45
  };
  for (const Fall& f : {Fall{0, "0 min", "22:45"}, Fall{30, "30 min", "23:15"},
                        Fall{59, "59 min", "23:44"}, Fall{60, "1:00 h", "23:45"},
                        Fall{90, "1:30 h", "00:15"}, Fall{25 * 60, "25:00 h", "23:45"},
                        Fall{49 * 60 + 5, "49:05 h", "23:50"}}) {
    EXPECT_EQ(fahrzeitText(minutes(f.minuten)), QLatin1String(f.dauer)) << f.minuten;
    // The start has 30 extra seconds to show that they are cut off and not rounded up: 30 minutes
    // later reads 23:15.
    EXPECT_EQ(ankunftsUhr(QTime(22, 45, 30), minutes(f.minuten)), QLatin1String(f.ankunft)) << f.minuten;
  }
}

}  // namespace
}  // namespace korvian
