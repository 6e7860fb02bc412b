/*
 * Checks the table and its averages against real month files in a temporary folder. The fixture
 * writes records with statistikTagAnhaengen, reads them back through statistikLesen with a fixed
 * current date, and supplies live values and receives averages through a slot list. The cases
 * cover the scan, the table layout, both ways of counting days, the live record, damaged lines and
 * an empty result.
 */
#include "main/gps/statistics/statistics_table.h"

#include "common/vb/vb_dates.h"
#include "main/gps/statistics/statistics_file.h"
#include "main/gps/statistics/trip_statistics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvian {
namespace {

class StatisticsTableTest : public ::testing::Test {
 protected:
  // A day with `stunden` hours of driving, a quarter of them standing.
  void tag(const QDate& datum, double km, double stunden = 1) {
    // One hour is 1 / 24 day of driving and 1 / 96 day, 15 minutes, of standstill; altitude is
    // fixed at 300 m from 10 samples. A failed assertion leaves this helper only, not the calling
    // test.
    ASSERT_TRUE(statistikTagAnhaengen(ordner.path(), {datum, stunden / 24, stunden / 96, km, 300, 10}));
  }

  Statistiktabelle lesen(bool gesamtzeit = true) {
    return statistikLesen(ordner.path(), heute, gesamtzeit, werte);
  }

  QTemporaryDir ordner;
  // A fixed date keeps the scan independent of the day the test runs.
  QDate heute{2026, 4, 20};
  QList<QVariant> slotWerte;
  // Refers to slotWerte, which starts empty and grows as slots are set.
  StatistikWerteListe werte{slotWerte};
};

// April and March exist, February is a gap that January resets, then December, November and
// October end the scan.
TEST_F(StatisticsTableTest, TheScanStopsAfterThreeMissingMonthsInARow) {
  tag({2025, 9, 30}, 999);  // behind October to December: never read
  tag({2026, 1, 5}, 10);
  tag({2026, 3, 1}, 20);
  tag({2026, 3, 2}, 30);
  tag({2026, 4, 2}, 40);
  const Statistiktabelle t = lesen(false);
  EXPECT_EQ(t.StatMonatsdateien, 3);
  EXPECT_EQ(t.StatTageAnzahl, 4);
  EXPECT_EQ(t.obereGrenze(), 12 + 31 * 3);
  EXPECT_EQ(t.StatTabelle[1].Km, 10);
  EXPECT_EQ(t.StatTabelle[4].Datum, QDate(2026, 4, 2));
  EXPECT_DOUBLE_EQ(t.summeKm, 100);
  EXPECT_EQ(t.StatMonatswerte, 3);
  // Summaries at the top, the newest at the upper bound, dated by its last record.
  EXPECT_EQ(t.StatTabelle[103].Datum, QDate(2026, 1, 5));
  // March holds 20 and 30 km in two records, so 50 / 2 = 25.
  EXPECT_EQ(t.StatTabelle[104].Km, 25);
  EXPECT_EQ(t.StatTabelle[104].Fahrzeit, 3600);
  EXPECT_EQ(t.StatTabelle[105].Datum, QDate(2026, 4, 2));
  EXPECT_EQ(t.tageImZeitraum, 4);
}

TEST_F(StatisticsTableTest, OnlyTheLastTwelveMonthFilesGetSummaries) {
  // Going back from 20 April and then 10 days gives the 10th of each month, so each record gets a
  // file of its own; km rises from 10 for the newest to 24 for the oldest.
  for (int m = 0; m < 15; ++m) tag(heute.addMonths(-m).addDays(-10), 10 + m);
  const Statistiktabelle t = lesen();
  EXPECT_EQ(t.StatMonatsdateien, 15);
  EXPECT_EQ(t.StatTageAnzahl, 15);
  EXPECT_EQ(t.StatMonatswerte, 12);
  const int grenze = t.obereGrenze();
  EXPECT_EQ(t.StatTabelle[static_cast<std::size_t>(grenze)].Km, 10);
  EXPECT_EQ(t.StatTabelle[static_cast<std::size_t>(grenze - 11)].Km, 21) << "the 12th-newest month alone";
  // Just below the twelve summaries the table is empty, since the 15 days end far lower.
  EXPECT_EQ(t.StatTabelle[static_cast<std::size_t>(grenze - 12)], StatTag{});
}

TEST_F(StatisticsTableTest, TheWholePeriodCountsCalendarDays) {
  tag({2026, 3, 1}, 100, 10);
  tag({2026, 3, 10}, 100, 10);
  struct Fall {
    bool gesamtzeit;
    int tage;
    double kmJeTag;
  };
  // 200 km over 1 to 10 March are 20 per day by calendar and 100 per day by records.
  for (const Fall fall : {Fall{true, 10, 20}, Fall{false, 2, 100}}) {
    const Statistiktabelle t = lesen(fall.gesamtzeit);
    EXPECT_EQ(t.tageImZeitraum, fall.tage);
    EXPECT_DOUBLE_EQ(t.StatTabelle[static_cast<std::size_t>(t.obereGrenze())].Km, fall.kmJeTag);
    statistikMittelSchreiben(t, werte);
    EXPECT_DOUBLE_EQ(werte.wert(6).toDouble(), fall.kmJeTag);
    EXPECT_DOUBLE_EQ(werte.wert(8).toDouble(), 360 * fall.kmJeTag);
    // The same speed in both cases, because distance and hours are divided by the same day count.
    EXPECT_DOUBLE_EQ(werte.wert(25).toDouble(), 10) << "100 km in 10 h";
  }
}

TEST_F(StatisticsTableTest, TodaysLiveRecordNeedsAnAltitudeSample) {
  using namespace StatistikSlot;
  tag({2026, 4, 1}, 10);
  werte.setzen(LetzteAktualisierung, QDateTime(heute, QTime(9, 0)));
  werte.setzen(FahrzeitHeute, 0.5 / 24);
  werte.setzen(StillstandHeute, QTime(0, 6));
  werte.setzen(StreckeHeute, 42.0);
  werte.setzen(HoeheMittelHeute, 250.0);
  // Distance and times are set, but the sample count is still empty, so only the file's day is
  // there.
  EXPECT_EQ(lesen().StatTageAnzahl, 1);
  werte.setzen(HoeheAnzahlHeute, 12);
  const Statistiktabelle t = lesen();
  ASSERT_EQ(t.StatTageAnzahl, 2);
  // 0.5 / 24 day is 1800 s, and six minutes are 360 s.
  EXPECT_EQ(t.StatTabelle[2], (StatTag{heute, 42, 1800, 360, 250, 12}));
  // 1 April from the file to 20 April from the live record, both included.
  EXPECT_EQ(t.tageImZeitraum, 20);
  EXPECT_EQ(t.StatTabelle[static_cast<std::size_t>(t.obereGrenze())].Km, 10) << "no month summary";
}

TEST_F(StatisticsTableTest, AveragesAsTimesWithTheirDayCounts) {
  tag({2026, 4, 1}, 100, 2.4);
  const Statistiktabelle t = lesen(false);
  statistikMittelSchreiben(t, werte);
  // Reads a date value back as a day count with 30 days per month; a date still in 1899 means less
  // than one day.
  const auto tageszahl = [&](int slot) {
    const QDateTime wert = werte.wert(slot).toDateTime();
    return wert.date().year() > 1899 ? 30 * (wert.date().month() - 1) + wert.date().day() : 0;
  };
  // 2.4 hours are 2 h 24 min; a quarter of that, 36 min, is the standstill checked in slot 22.
  EXPECT_EQ(werte.wert(16).toDateTime().time(), QTime(2, 24));
  EXPECT_EQ(tageszahl(16), 0);
  EXPECT_EQ(werte.wert(17).toDateTime().time(), QTime(0, 0, 1));
  EXPECT_EQ(tageszahl(17), 3);
  // 2.4 h * 365 = 876 h or 36.5 days; with the extra day that is 5 February 1900 at noon, read as
  // 30 + 5.
  EXPECT_EQ(tageszahl(18), 35);
  EXPECT_EQ(werte.wert(18).toDateTime().time(), QTime(12, 0, 1));
  EXPECT_EQ(werte.wert(22).toDateTime().time(), QTime(0, 36));
  EXPECT_DOUBLE_EQ(werte.wert(32).toDouble(), 300);
}

TEST_F(StatisticsTableTest, ADamagedLineIsReportedAndTheRestRead) {
  tag({2026, 4, 1}, 10);
  const QString datei = statistikDatei(ordner.path(), {2026, 4, 1});
  QFile file(datei);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("\"02.04.2026\",\"zz\",\"\",\"x\"\r\n");
  file.write("\"03.04.2026\",\"01:00:00\",\"00:10:00\",\"5,50\",\"200,5\",\"3\"\r\n");
  file.close();
  const Statistiktabelle t = lesen();
  EXPECT_EQ(t.StatTageAnzahl, 2);
  EXPECT_DOUBLE_EQ(t.StatTabelle[2].Km, 5.5);
  EXPECT_EQ(t.StatTabelle[2].Standzeit, 600);
  EXPECT_TRUE(t.fehler.contains("line 2")) << t.fehler.toStdString();

  QFile leer(statistikDatei(ordner.path(), {2026, 3, 1}));  // an empty file counts as missing
  ASSERT_TRUE(leer.open(QIODevice::WriteOnly));
  leer.close();
  EXPECT_EQ(lesen().StatMonatsdateien, 1);
}

TEST_F(StatisticsTableTest, AMonthOfMoreThanThirtyOneRecordsGrowsTheTable) {
  // 40 records of one date stay separate. The usual bound of 12 + 31 = 43 would put summaries
  // among the days, so it becomes 12 + 40 = 52.
  for (int i = 0; i < 40; ++i) tag({2026, 4, 1}, 1);
  const Statistiktabelle t = lesen(false);
  EXPECT_EQ(t.StatTageAnzahl, 40);
  EXPECT_EQ(t.StatTabelle[40].Km, 1);
  EXPECT_EQ(t.StatTabelle[static_cast<std::size_t>(t.obereGrenze())].Km, 1) << "the summary above the days";
  EXPECT_GT(t.obereGrenze(), 40);
}

TEST_F(StatisticsTableTest, NoRecordsLeaveTheSlotsAlone) {
  // A value from before must survive, because a day count of 0 writes no averages.
  werte.setzen(6, 55.0);
  const Statistiktabelle t = lesen();
  EXPECT_EQ(t.tageImZeitraum, 0);
  statistikMittelSchreiben(t, werte);
  EXPECT_EQ(werte.wert(6).toDouble(), 55.0);
}

}  // namespace
}  // namespace korvian
