/*
 * Checks the clock shift against a manual clock starting at 14:00 and a fake setter that counts
 * calls, keeps the last time requested and can refuse. The shift is UhrVersatzStunden + 1 hours,
 * so the expected times differ from the clock by one hour more than the value set.
 */
#include "main/shell/gps_values/clock_shift.h"

#include "platform/testing/fake_clock_setter.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

class ClockShiftTest : public ::testing::Test {
 protected:
  ManualClock clock{QDateTime(QDate(2024, 6, 10), QTime(14, 0))};
  testing::FakeClockSetter setter;
  ClockShift shift{clock, setter};
};

TEST_F(ClockShiftTest, WithoutShiftTheSystemTime) {
  EXPECT_EQ(shift.ZeitJetzt(), clock.now());
  EXPECT_EQ(shift.UhrzeitJetzt(), QTime(14, 0));
}

// With a base of 1 the shift is 2 hours: 14:00 becomes 12:00, and 1:30 falls back across midnight
// to 23:30 of the previous day.
TEST_F(ClockShiftTest, ShiftedClockIsTakenBack) {
  shift.UhrVersatzStunden = 1;
  shift.UhrVersetzt = 1;
  EXPECT_EQ(shift.ZeitJetzt(), QDateTime(QDate(2024, 6, 10), QTime(12, 0)));
  EXPECT_EQ(shift.UhrzeitJetzt(), QTime(12, 0));
  clock.set(QDateTime(QDate(2024, 6, 10), QTime(1, 30)));
  EXPECT_EQ(shift.ZeitJetzt(), QDateTime(QDate(2024, 6, 9), QTime(23, 30)));
  EXPECT_EQ(shift.UhrzeitJetzt(), QTime(23, 30));
}

TEST_F(ClockShiftTest, ResetSetsTheClockOnce) {
  shift.UhrVersatzStunden = 1;
  shift.UhrVersetzt = 1;
  shift.UhrZurueckstellen();
  // Finds UhrVersetzt already 0 and returns before reaching the setter.
  shift.UhrZurueckstellen();
  EXPECT_EQ(setter.calls, 1);
  EXPECT_EQ(setter.last, QDateTime(QDate(2024, 6, 10), QTime(12, 0)));
  EXPECT_EQ(shift.UhrVersetzt, 0);
}

TEST_F(ClockShiftTest, RefusedResetKeepsTheShiftRecorded) {
  setter.accept = false;
  // The base stays 0, which still means a shift of one hour, hence 13:00 below.
  shift.UhrVersetzt = 1;
  shift.UhrZurueckstellen();
  EXPECT_EQ(shift.UhrVersetzt, 1);
  EXPECT_EQ(shift.ZeitJetzt(), QDateTime(QDate(2024, 6, 10), QTime(13, 0)));
}

TEST(ClockSetter, WithTheDefaultSetterTheShiftStaysInForce) {
  ManualClock clock{QDateTime(QDate(2024, 6, 10), QTime(14, 0))};
  UnavailableClockSetter setter;
  ClockShift shift{clock, setter};
  shift.UhrVersetzt = 1;
  shift.UhrZurueckstellen();
  EXPECT_EQ(shift.UhrVersetzt, 1);
  EXPECT_EQ(shift.ZeitJetzt(), QDateTime(QDate(2024, 6, 10), QTime(13, 0)));
}

TEST(ZeitzonenOffset, CentralEuropeInSummerAndWinter) {
  const QTimeZone berlin("Europe/Berlin");
  ASSERT_TRUE(berlin.isValid());
  const QDateTime summer(QDate(2024, 7, 1), QTime(12, 0), berlin);
  const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0), berlin);
  EXPECT_EQ(ZeitzonenOffset(false, berlin, summer), 120);
  EXPECT_EQ(ZeitzonenOffset(true, berlin, summer), 60);
  EXPECT_EQ(ZeitzonenOffset(false, berlin, winter), 60);
  EXPECT_EQ(ZeitzonenOffset(false, QTimeZone("America/New_York"), winter), -300);
  // An invalid zone yields the fallback of 60 minutes, whatever the date.
  EXPECT_EQ(ZeitzonenOffset(false, QTimeZone(), winter), 60);
}

TEST_F(ClockShiftTest, ShiftForwardIsRecordedOnlyWhenTheClockMoved) {
  QList<QPair<int, int>> recorded;
  shift.merken = [&](quint8 versetzt, int stunden) { recorded.append({versetzt, stunden}); };
  shift.UhrVersatzStunden = 2;
  setter.accept = false;
  shift.UhrVorstellen();
  EXPECT_EQ(shift.UhrVersetzt, 0);
  EXPECT_TRUE(recorded.isEmpty());
  setter.accept = true;
  shift.UhrVorstellen();
  shift.UhrVorstellen();  // already shifted: the clock is not moved twice
  // One refused and one accepted attempt; the third call never gets to the setter.
  EXPECT_EQ(setter.calls, 2);
  EXPECT_EQ(setter.last, QDateTime(QDate(2024, 6, 10), QTime(17, 0)));
  EXPECT_EQ(shift.UhrVersetzt, 1);
  // Moves the clock to 17:00 by hand, because undoing reckons from its current reading: 17:00 less
  // 3 hours is 14:00.
  clock.set(setter.last);
  shift.UhrZurueckstellen();
  EXPECT_EQ(setter.last, QDateTime(QDate(2024, 6, 10), QTime(14, 0)));
  // The refused attempt reported nothing; the successful shift and its undoing each reported once,
  // both with the base of 2.
  EXPECT_EQ(recorded, (QList<QPair<int, int>>{{1, 2}, {0, 2}}));
}

}  // namespace
}  // namespace korvian
