/*
 * Checks the texts and end times of the time codes with a table of codes around the borders of the
 * ranges, for three fixed RDS clocks: without an offset, with +2 hours, and with +2 hours on the
 * last evening of a month. Each row runs once as a start time and once as a stop time, on separate
 * records. Two further tests run both on one record and write a month code in another locale. The
 * clocks are passed in, so the results don't depend on the day of the run.
 */
#include "main/traffic/decoding/tmc_zeitcodes.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A fixed locale, so that short dates come out as 15.01.27 whatever the machine's own setting is.
const QLocale kDeutsch(QLocale::German, QLocale::Germany);

// The offset counts half hours, so 4 means two hours ahead of UTC.
RDSUhr rdsUhr(QDate tag, QTime zeit, int halbeStunden) { return {QDateTime(tag, zeit, Qt::UTC), halbeStunden}; }

struct ZeitcodeFall {
  const char* name;
  RDSUhr uhr;
  int code;
  const char* start;            // time text of a start time
  const char* stopp;            // time text of a stop time
  QDateTime ende;               // end time of the stop time (RDS local time)
};

// Wednesday 2026-05-06 10:00 UTC; Sunday 2026-05-31 20:00 UTC, the last day of a month.
const RDSUhr kMittwoch = rdsUhr(QDate(2026, 5, 6), QTime(10, 0), 0);
const RDSUhr kMittwochPlus2 = rdsUhr(QDate(2026, 5, 6), QTime(10, 0), 4);
// This is 22:00 local time, still 31 May; the quarter hours from code 88 on already fall on 1
// June.
const RDSUhr kMonatsendePlus2 = rdsUhr(QDate(2026, 5, 31), QTime(20, 0), 4);

QDateTime lokal(int j, int m, int t, int h, int min) { return QDateTime(QDate(j, m, t), QTime(h, min)); }

// Code 200 shows the steps: the midnight after Wednesday plus 104 hours is Monday 11 May 08:00
// UTC, so 10:00 at +2 hours. On 31 May the same sum starts at 1 June and ends on Friday 5 June.
// Code 40 is 10:00 UTC, equal to the clock's time, and so reads "seit"; code 41 is a quarter hour
// ahead and reads "ab".
TEST(TmcZeitcodes, StartAndStopTimes) {
  const ZeitcodeFall faelle[] = {
      {"0, offset 0", kMittwoch, 0, " seit 00:00 Uhr", " bis 00:00 Uhr", lokal(2026, 5, 6, 0, 0)},
      {"95, offset 0", kMittwoch, 95, " ab 23:45 Uhr", " bis 23:45 Uhr", lokal(2026, 5, 6, 23, 45)},
      {"96, offset 0: midnight shows no time", kMittwoch, 96, " ab Donnerstag 00:00 Uhr", " bis Donnerstag",
       lokal(2026, 5, 7, 0, 0)},
      {"100, offset 0", kMittwoch, 100, " ab Donnerstag 04:00 Uhr", " bis Donnerstag 04:00 Uhr", lokal(2026, 5, 7, 4, 0)},
      {"200, offset 0", kMittwoch, 200, " ab Montag 08:00 Uhr", " bis Montag 08:00 Uhr", lokal(2026, 5, 11, 8, 0)},
      {"201, offset 0", kMittwoch, 201, " in einigen Tagen", " für mehrere Tage", lokal(2026, 5, 11, 10, 0)},
      {"231, offset 0", kMittwoch, 231, " in einigen Tagen", " für mehrere Tage", lokal(2026, 5, 11, 10, 0)},
      {"232: 15 January has passed, so next year", kMittwoch, 232, " ab 15.01.27", " bis 15.01.27",
       lokal(2027, 1, 15, 10, 0)},
      {"255: the last day of the year", kMittwoch, 255, " ab 31.12.26", " bis 31.12.26", lokal(2026, 12, 31, 10, 0)},
      {"0, offset +2 h", kMittwochPlus2, 0, " seit 02:00 Uhr", " bis 02:00 Uhr", lokal(2026, 5, 6, 2, 0)},
      {"95, offset +2 h: after midnight", kMittwochPlus2, 95, " ab 01:45 Uhr", " bis morgen", lokal(2026, 5, 7, 1, 45)},
      {"40, offset +2 h: 12:00 local lies before 12:00 local now", kMittwochPlus2, 40, " seit 12:00 Uhr",
       " bis 12:00 Uhr", lokal(2026, 5, 6, 12, 0)},
      {"41, offset +2 h", kMittwochPlus2, 41, " ab 12:15 Uhr", " bis 12:15 Uhr", lokal(2026, 5, 6, 12, 15)},
      {"96, offset +2 h", kMittwochPlus2, 96, " ab Donnerstag 02:00 Uhr", " bis Donnerstag 02:00 Uhr",
       lokal(2026, 5, 7, 2, 0)},
      {"100, offset +2 h", kMittwochPlus2, 100, " ab Donnerstag 06:00 Uhr", " bis Donnerstag 06:00 Uhr",
       lokal(2026, 5, 7, 6, 0)},
      {"200, offset +2 h", kMittwochPlus2, 200, " ab Montag 10:00 Uhr", " bis Montag 10:00 Uhr", lokal(2026, 5, 11, 10, 0)},
      {"201, offset +2 h", kMittwochPlus2, 201, " in einigen Tagen", " für mehrere Tage", lokal(2026, 5, 11, 12, 0)},
      {"232, offset +2 h", kMittwochPlus2, 232, " ab 15.01.27", " bis 15.01.27", lokal(2027, 1, 15, 12, 0)},
      {"255, offset +2 h", kMittwochPlus2, 255, " ab 31.12.26", " bis 31.12.26", lokal(2026, 12, 31, 12, 0)},
      {"0 on the last day of a month", kMonatsendePlus2, 0, " seit 02:00 Uhr", " bis 02:00 Uhr", lokal(2026, 5, 31, 2, 0)},
      {"92 on the last day of a month reaches into June", kMonatsendePlus2, 92, " ab 01:00 Uhr", " bis morgen",
       lokal(2026, 6, 1, 1, 0)},
      {"95 on the last day of a month", kMonatsendePlus2, 95, " ab 01:45 Uhr", " bis morgen", lokal(2026, 6, 1, 1, 45)},
      {"96 on the last day of a month", kMonatsendePlus2, 96, " ab Montag 02:00 Uhr", " bis Montag 02:00 Uhr",
       lokal(2026, 6, 1, 2, 0)},
      {"100 on the last day of a month", kMonatsendePlus2, 100, " ab Montag 06:00 Uhr", " bis Montag 06:00 Uhr",
       lokal(2026, 6, 1, 6, 0)},
      {"200 on the last day of a month", kMonatsendePlus2, 200, " ab Freitag 10:00 Uhr", " bis Freitag 10:00 Uhr",
       lokal(2026, 6, 5, 10, 0)},
      {"201 on the last day of a month", kMonatsendePlus2, 201, " in einigen Tagen", " für mehrere Tage",
       lokal(2026, 6, 5, 22, 0)},
      {"231 on the last day of a month", kMonatsendePlus2, 231, " in einigen Tagen", " für mehrere Tage",
       lokal(2026, 6, 5, 22, 0)},
      {"232 on the last day of a month", kMonatsendePlus2, 232, " ab 15.01.27", " bis 15.01.27", lokal(2027, 1, 15, 22, 0)},
      {"255 on the last day of a month", kMonatsendePlus2, 255, " ab 31.12.26", " bis 31.12.26", lokal(2026, 12, 31, 22, 0)},
  };
  for (const ZeitcodeFall& f : faelle) {
    SCOPED_TRACE(f.name);
    TmcZeitangabe start;
    tmcStartzeit(f.code, f.uhr, kDeutsch, start);
    EXPECT_EQ(start.zeitText, QString::fromUtf8(f.start));
    EXPECT_FALSE(start.endZeit.has_value());
    // A second, blank record, since a stop time would append to the start text.
    TmcZeitangabe stopp;
    tmcStoppzeit(f.code, f.uhr, kDeutsch, stopp);
    // The text for several days holds an umlaut, so the literals are read as UTF-8.
    EXPECT_EQ(stopp.zeitText, QString::fromUtf8(f.stopp));
    // ASSERT ends the test here, before an empty optional would be dereferenced.
    ASSERT_TRUE(stopp.endZeit.has_value());
    EXPECT_EQ(*stopp.endZeit, f.ende);
  }
}

// The start text is assigned and the stop text appended, so this order yields one phrase; the
// blank that leads each text keeps them apart.
TEST(TmcZeitcodes, AStopTimeFollowsAStartTime) {
  TmcZeitangabe zeit;
  tmcStartzeit(96, kMittwoch, kDeutsch, zeit);
  tmcStoppzeit(100, kMittwoch, kDeutsch, zeit);
  EXPECT_EQ(zeit.zeitText, QStringLiteral(" ab Donnerstag 00:00 Uhr bis Donnerstag 04:00 Uhr"));
}

// Only the date follows the locale; the word "bis" stays German.
TEST(TmcZeitcodes, MonthCodesFollowTheLocale) {
  TmcZeitangabe zeit;
  tmcStoppzeit(255, kMittwoch, QLocale(QLocale::English, QLocale::UnitedStates), zeit);
  EXPECT_EQ(zeit.zeitText, QStringLiteral(" bis 12/31/26"));
}

}  // namespace
}  // namespace korvian
