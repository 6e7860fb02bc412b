/*
 * Checks the conversion between moments and date serials in both directions, on both sides of the
 * epoch, at the rounding to midnight and at the ends of the date range.
 */
#include "common/vb/vb_dates.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvian {
namespace {

TEST(VbDatesTest, SerialsBothWays) {
  const struct {
    QDateTime moment;
    double serial;
  } cases[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
      {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), 1.0},
      {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
      {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 36526.0},
      {QDateTime(QDate(2010, 3, 5), QTime(18, 0)), 40242.75},
      {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
      {QDateTime(QDate(1899, 12, 29), QTime(0, 0)), -1.0},
      {QDateTime(QDate(1800, 1, 1), QTime(18, 0)), -36522.75},
  };
  // Before the epoch the fraction is subtracted from the day number: 29 December 1899, 06:00 is
  // day -1 with fraction 0.25, so the serial is -1 - 0.25 = -1.25.
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(toDateSerial(c.moment), c.serial)
        << c.moment.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(fromDateSerial(c.serial), c.moment) << c.serial;
  }
}

TEST(VbDatesTest, TimeFractionsRoundToTheMillisecondAndMidnight) {
  EXPECT_EQ(fromDateSerial(0.5 + 1.0 / 86400.0).time(), QTime(12, 0, 1));
  // This fraction is 86399999.999 ms, which rounds to a full 86400000 and so carries into the next
  // day at 00:00.
  EXPECT_EQ(fromDateSerial(0.99999999999), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
  // Fractions of a day before the epoch count from the same day (-0.5 is noon of day 0).
  EXPECT_EQ(fromDateSerial(-0.5), QDateTime(QDate(1899, 12, 30), QTime(12, 0)));
  // ... so a time just before midnight rounds up into the following day there as well.
  EXPECT_EQ(fromDateSerial(-1.99999999999), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  // Cutting toward zero gives day 0 here, so the carry leads to day 1, not to day 0.
  EXPECT_EQ(fromDateSerial(-0.99999999999), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
  const QDateTime moment(QDate(2026, 7, 14), QTime(23, 59, 58, 250));
  EXPECT_EQ(fromDateSerial(toDateSerial(moment)), moment);
}

TEST(VbDatesTest, SerialsOutsideTheDateRangeGiveAnInvalidMoment) {
  EXPECT_EQ(fromDateSerial(-657434.0).date(), QDate(100, 1, 1));
  EXPECT_EQ(fromDateSerial(2958465.5).date(), QDate(9999, 12, 31));
  // The nearest rejected serials lie one whole day beyond each end; a fraction on the last day, as
  // in 2958465.5 above, still belongs to it.
  for (const double serial : {-657435.0, 2958466.0, 4.7e27, -1e300, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_FALSE(fromDateSerial(serial).isValid()) << serial;
  }
}

}  // namespace
}  // namespace korvian
