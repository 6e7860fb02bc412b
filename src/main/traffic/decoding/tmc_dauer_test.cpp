/*
 * Checks tmcDauer against a fixed clock, so each expected end time can be worked out by hand. One
 * test runs through the whole table of durations and columns on a Wednesday. The others cover the
 * week rule on a Sunday, the month rule in a month of 30 days, and inputs that must give no
 * result.
 */
#include "main/traffic/decoding/tmc_dauer.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

struct DauerZeile {
  const char* phrase[4];  // N "" T "D", N "F" T "D", N "" T "L", N "F" T "L"
};

// The year is fixed to 2026, and without a time spec the value is in Qt::LocalTime.
QDateTime lokal(int m, int t, int h, int min) { return QDateTime(QDate(2026, m, t), QTime(h, min)); }

TEST(TmcDauer, SevenByFourTableOnAWednesday) {
  // Wednesday 2026-05-06 10:30 UTC, offset +1 h.
  const RDSUhr uhr{QDateTime(QDate(2026, 5, 6), QTime(10, 30), Qt::UTC), 2};
  struct Zelle {
    const char* phrase;
    QDateTime ende;
  };
  // All times are one hour ahead of UTC, so an end at UTC midnight appears as 01:00. 6 May is day
  // 3 of its week: 8 - 3 = 5 days lead to 11 May, and one more week to 18 May. "für lange Zeit"
  // starts from 1 June and adds 30 days, which gives 1 July.
  const Zelle tabelle[7][4] = {
      {{"15 Minuten", lokal(5, 6, 11, 45)}, {"15 Minuten", lokal(5, 6, 11, 45)},
       {"für die nächsten paar Stunden", lokal(5, 6, 13, 30)}, {"in den nächsten Stunden", lokal(5, 6, 16, 30)}},
      {{"30 Minuten", lokal(5, 6, 12, 0)}, {"30 Minuten", lokal(5, 6, 12, 0)},
       {"für den Rest des Tages", lokal(5, 7, 1, 0)}, {"im Laufe des Tages", lokal(5, 7, 1, 0)}},
      {{"1 Stunde", lokal(5, 6, 12, 30)}, {"1 Stunde", lokal(5, 6, 12, 30)},
       {"bis morgen Abend", lokal(5, 7, 20, 0)}, {"Morgen", lokal(5, 7, 18, 0)}},
      {{"2 Stunden", lokal(5, 6, 13, 30)}, {"2 Stunden", lokal(5, 6, 13, 30)},
       {"für den Rest der Woche", lokal(5, 11, 1, 0)}, {"Übermorgen", lokal(5, 8, 18, 0)}},
      {{"3 Stunden", lokal(5, 6, 14, 30)}, {"3 Stunden", lokal(5, 6, 14, 30)},
       {"bis Ende nächster Woche", lokal(5, 18, 1, 0)}, {"dieses Wochenende", lokal(5, 11, 1, 0)}},
      {{"4 Stunden", lokal(5, 6, 15, 30)}, {"4 Stunden", lokal(5, 6, 15, 30)},
       {"bis Ende des Monats", lokal(5, 31, 11, 30)}, {"später in dieser Woche", lokal(5, 11, 1, 0)}},
      {{"für den Rest des Tages", lokal(5, 7, 1, 0)}, {"im Laufe des Tages", lokal(5, 7, 1, 0)},
       {"für lange Zeit", lokal(7, 1, 11, 30)}, {"nächste Woche", lokal(5, 18, 1, 0)}},
  };
  // Bare and bracketed duration types are mixed so that each of the four accepted spellings is
  // used once.
  const char* spalten[4][2] = {{"", "D"}, {"F", "(D)"}, {"", "(L)"}, {"F", "L"}};
  const char* enden[4] = {" andauern.", " eintreten.", " anhalten.", " eintreten."};
  for (int dauer = 1; dauer <= 7; ++dauer) {
    for (int s = 0; s < 4; ++s) {
      // Names the failing cell, because the assertions below are shared by all 28 combinations.
      SCOPED_TRACE(::testing::Message() << "duration " << dauer << ", column " << s);
      const auto ergebnis = tmcDauer(dauer, QString::fromLatin1(spalten[s][0]), QString::fromLatin1(spalten[s][1]), uhr);
      // ASSERT rather than EXPECT: the lines below dereference the optional.
      ASSERT_TRUE(ergebnis.has_value());
      EXPECT_EQ(ergebnis->satz, QStringLiteral("Die Situation wird voraussichtlich ") +
                                    QString::fromUtf8(tabelle[dauer - 1][s].phrase) + QString::fromLatin1(enden[s]));
      EXPECT_EQ(ergebnis->endZeit, tabelle[dauer - 1][s].ende);
    }
  }
}

TEST(TmcDauer, WeekPhrasesOnASundayEndThatNight) {
  // Sunday 2026-05-10 09:00 UTC, offset 0: this week ends at midnight, the next one a week later.
  const RDSUhr uhr{QDateTime(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC), 0};
  // Sunday is day 7, so the week rule adds 8 - 7 = 1 day and ends at 00:00 on 11 May. The 5 and 7
  // cases further down that expect 18 May add another 7 days.
  EXPECT_EQ(tmcDauer(4, {}, QStringLiteral("L"), uhr)->endZeit, lokal(5, 11, 0, 0));
  EXPECT_EQ(tmcDauer(5, QStringLiteral("F"), QStringLiteral("L"), uhr)->endZeit, lokal(5, 11, 0, 0));
  EXPECT_EQ(tmcDauer(6, QStringLiteral("F"), QStringLiteral("L"), uhr)->endZeit, lokal(5, 11, 0, 0));
  EXPECT_EQ(tmcDauer(5, {}, QStringLiteral("L"), uhr)->endZeit, lokal(5, 18, 0, 0));
  EXPECT_EQ(tmcDauer(7, QStringLiteral("F"), QStringLiteral("L"), uhr)->endZeit, lokal(5, 18, 0, 0));
}

TEST(TmcDauer, MonthEndsRollIntoTheNextMonth) {
  // 30 June has no 31st: the end rolls to 1 July; the next month's "31st" of July exists.
  const RDSUhr uhr{QDateTime(QDate(2026, 6, 10), QTime(8, 0), Qt::UTC), 0};
  // With offset 0 the clock's 08:00 comes through unchanged, as the month rule keeps the time of
  // day.
  EXPECT_EQ(tmcDauer(6, {}, QStringLiteral("L"), uhr)->endZeit, lokal(7, 1, 8, 0));
  EXPECT_EQ(tmcDauer(7, {}, QStringLiteral("L"), uhr)->endZeit, lokal(7, 31, 8, 0));
}

TEST(TmcDauer, OtherCombinationsGiveNoSentence) {
  const RDSUhr uhr{QDateTime(QDate(2026, 5, 6), QTime(10, 0), Qt::UTC), 0};
  // Durations 0 and 8 lie just outside the table. The two cases between them have a valid duration
  // and fail on the nature "S" and on an empty duration type.
  EXPECT_FALSE(tmcDauer(0, {}, QStringLiteral("D"), uhr));
  EXPECT_FALSE(tmcDauer(2, QStringLiteral("S"), QStringLiteral("D"), uhr));
  EXPECT_FALSE(tmcDauer(2, {}, {}, uhr));
  EXPECT_FALSE(tmcDauer(8, {}, QStringLiteral("D"), uhr));
}

}  // namespace
}  // namespace korvian
