/*
 * Checks the report filter by breaking one field of a good report at a time, and confirms that the
 * outermost allowed coordinates still pass.
 */
#include "platform/location/location_service.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvian {
namespace {

TEST(StandortBerichtPruefung, OnlyReportsWithATimeAndValuesInRangeAreTaken) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const StandortBericht gut{QDateTime(QDate(2024, 1, 1), QTime(12, 0)), -33.5, -0.5, 12, 30};
  EXPECT_TRUE(standortBerichtBrauchbar(gut));
  // Applies a change to a fresh copy of the good report, so a rejection can come only from the
  // field that the case altered.
  const auto mit = [&](auto aendern) {
    StandortBericht b = gut;
    aendern(b);
    return standortBerichtBrauchbar(b);
  };
  EXPECT_FALSE(mit([](StandortBericht& b) { b.zeitstempel = QDateTime(); }));
  EXPECT_FALSE(mit([&](StandortBericht& b) { b.breite = kNaN; }));
  EXPECT_FALSE(mit([](StandortBericht& b) { b.breite = 90.5; }));
  EXPECT_FALSE(mit([](StandortBericht& b) { b.laenge = -180.5; }));
  EXPECT_FALSE(mit([&](StandortBericht& b) { b.hoehe = kInf; }));
  EXPECT_FALSE(mit([&](StandortBericht& b) { b.fehlerRadius = kNaN; }));
  EXPECT_FALSE(mit([](StandortBericht& b) { b.fehlerRadius = -1; }));
  // The limits themselves are allowed: the check compares with <=, so exactly 90 and -180 pass
  // while 90.5 and -180.5 fail above.
  EXPECT_TRUE(mit([](StandortBericht& b) { b.breite = 90; b.laenge = -180; }));
}

}  // namespace
}  // namespace korvian
