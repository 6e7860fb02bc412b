/*
 * Checks the log evaluation from outside: a log goes into a temporary file, one run replays it,
 * and the summary, the error text and the placemarks are compared with expected values. The track
 * tests derive theirs from the same points that made the log, so the sums are checked without the
 * evaluation's own arithmetic. One evaluation serves all runs of a fixture; this works because
 * each run resets the fix when it ends.
 */
#include "main/gps/logs/log_evaluation.h"

#include "common/run/clock.h"
#include "common/testing/shared_data.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/gps/testing/drive_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace korvian {
namespace {

using testing::fahrtLog;
using testing::gpxPunkte;
using testing::haversineKm;
using testing::Punkt;


// Declared in order of dependence, the clock first and the run last, since each takes the earlier
// ones by reference.
class LogEvaluationTest : public ::testing::Test {
 protected:
  QString logSchreiben(const QByteArray& inhalt) {
    const QString pfad = ordner.filePath("fahrt.log");
    QFile datei(pfad);
    EXPECT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write(inhalt);
    return pfad;
  }

  QTemporaryDir ordner;
  ManualClock clock{QDateTime(QDate(2026, 5, 2), QTime(12, 0))};
  UnavailableClockSetter setter;
  ClockShift zeit{clock, setter};
  NmeaAuswertung auswertung{zeit};
  LogAuswertung lauf{auswertung};
};

TEST_F(LogEvaluationTest, ADriveOverMidnightGivesItsTimesAndDistance) {
  KORVIAN_NEED_SHARED_DATA("gpx/fit-sample.gpx");
  const std::vector<Punkt> punkte = gpxPunkte(testing::sharedDataPath("gpx/fit-sample.gpx"));
  // Data that is there but yields no points is a failure, not a skip.
  ASSERT_FALSE(punkte.empty());
  const QString pfad = logSchreiben(fahrtLog(punkte, QTime(23, 50, 0), 5, 30));
  // Both callbacks may be empty. Without a placemark sink the start needs only a time, not a fix.
  const LogZusammenfassung z = lauf.LogAuswerten(pfad, {});
  ASSERT_TRUE(lauf.fehler().isEmpty());
  double strecke = 0;
  for (std::size_t i = 1; i < punkte.size(); ++i) strecke += haversineKm(punkte[i - 1], punkte[i]);
  const QTime ende = QTime(23, 50, 0).addSecs(5 * static_cast<int>(punkte.size() - 1));
  EXPECT_EQ(z.ende, ende.toString("H:mm:ss"));
  EXPECT_EQ(z.start.left(5), "23:50");
  EXPECT_NEAR(z.strecke, strecke, strecke * 0.01);
  EXPECT_NEAR(z.fahrzeit * 86400 + z.standzeit * 86400, 5.0 * static_cast<double>(punkte.size() - 1), 10)
      << "the steps across midnight count forward";
  // 30 km/h is far above the standing limit of 2, so nearly all steps must count as driving.
  EXPECT_GT(z.fahrzeit * 86400, 5.0 * static_cast<double>(punkte.size() - 10));
  EXPECT_NEAR(z.maxTempo, 30, 1);
  EXPECT_GE(z.maxHoehe, 35);
  EXPECT_EQ(z.prozentGelesen, 100);
}

TEST_F(LogEvaluationTest, EveryCaptureRunsToItsEnd) {
  const QDir captures(testing::sharedDataPath("nmea"));
  const QStringList logs = captures.entryList({"*.log"}, QDir::Files);
  if (logs.isEmpty()) KORVIAN_MISSING_SHARED_DATA() << "captures in " << captures.path().toStdString();
  for (const QString& name : logs) {
    // The state is public and kept between runs, so each capture gets its own evaluation.
    NmeaAuswertung frisch(zeit);
    LogAuswertung capture(frisch);
    int aufrufe = 0;
    const LogZusammenfassung z = capture.LogAuswerten(captures.filePath(name), [&](int) { return ++aufrufe > 0; });
    EXPECT_FALSE(z.abgebrochen) << name.toStdString();
    EXPECT_EQ(z.prozentGelesen, 100) << name.toStdString();
    EXPECT_TRUE(frisch.zustand.FixZeitText.view().isEmpty()) << "the end resets the fix";
  }
}

TEST_F(LogEvaluationTest, CancelStopsWithThePercentageRead) {
  KORVIAN_NEED_SHARED_DATA("gpx/fit-sample.gpx");
  const std::vector<Punkt> punkte = gpxPunkte(testing::sharedDataPath("gpx/fit-sample.gpx"));
  ASSERT_FALSE(punkte.empty());
  const QString pfad = logSchreiben(fahrtLog(punkte, QTime(8, 0), 1, 50));
  // Asked every 500 passes, so the log has to be long enough for the 30 percent to be met at one
  // of them before the end.
  const LogZusammenfassung z = lauf.LogAuswerten(pfad, [](int prozent) { return prozent < 30; });
  EXPECT_TRUE(z.abgebrochen);
  EXPECT_GE(z.prozentGelesen, 30);
  EXPECT_LT(z.prozentGelesen, 60);
  // The result keeps its defaults when the file cannot be opened, so `abgebrochen` stays false.
  EXPECT_FALSE(lauf.LogAuswerten(ordner.filePath("missing.log"), {}).abgebrochen);
  EXPECT_FALSE(lauf.fehler().isEmpty());
}

TEST_F(LogEvaluationTest, PlacemarksAtEachChangeOfPositionAndOneAtTheEnd) {
  std::vector<Punkt> punkte{{50.1, 8.6, 100}, {50.1, 8.6, 100}, {50.1001, 8.6, 100}, {50.1002, 8.6, 101},
                            {50.1002, 8.6, 101}};
  const QString pfad = logSchreiben(fahrtLog(punkte, QTime(10, 0, 0), 60, 20));
  std::vector<Platzmarke> marken;
  // The choice {1, 2} labels by time and raises by satellites.
  lauf.LogAuswerten(pfad, {}, [&](const Platzmarke& m) { marken.push_back(m); }, {1, 2});
  // Two changes of latitude and the end mark.
  ASSERT_GE(marken.size(), 3u);
  EXPECT_EQ(marken.front().art, Platzmarke::Art::Start);
  EXPECT_EQ(marken.back().art, Platzmarke::Art::Ende);
  EXPECT_NEAR(marken.back().breite, 50.1002, 1e-6);
  EXPECT_EQ(marken.back().hoehe, 40) << "five metres per satellite";
  for (std::size_t i = 1; i + 1 < marken.size(); ++i) EXPECT_EQ(marken[i].art, Platzmarke::Art::Mitte);
  // The name is given because the minute differs from that of the previous step.
  EXPECT_FALSE(marken.front().name.isEmpty()) << "a new minute is named";

  marken.clear();
  // With a sink, quality 0 never sets the start, so the previous time stays empty and neither
  // branch of the loop counts or marks. The end mark alone needs no change of position.
  const QString ohneFix = logSchreiben("$GPGGA,100000.00,,,,,0,00,99.9,,,,,,*65\r\n");
  const LogZusammenfassung z = lauf.LogAuswerten(ohneFix, {}, [&](const Platzmarke& m) { marken.push_back(m); });
  EXPECT_EQ(z.strecke, 0);
  EXPECT_EQ(z.fahrzeit, 0);
  ASSERT_EQ(marken.size(), 1u) << "only the end";
  EXPECT_EQ(marken[0].art, Platzmarke::Art::Ende);
}

}  // namespace
}  // namespace korvian
