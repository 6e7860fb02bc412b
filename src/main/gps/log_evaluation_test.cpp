/*
 * Writes drive logs as NMEA text, replays them through the log evaluation and compares the trip
 * summary with values computed here on their own. The points come from a shared GPX track or are
 * given in the test; `fahrtLog` turns them into sentences with a steady clock and speed, and the
 * fixture stores them in a temporary folder for the run. Recorded captures are replayed too, to
 * see that each is read to its end. Tests that need shared data skip themselves when it is
 * missing.
 */
#include "main/gps/log_evaluation.h"

#include "common/clock.h"
#include "common/testing/shared_data.h"
#include "main/gps/clock_shift.h"
#include "main/gps/nmea_checksum.h"
#include "main/gps/nmea_evaluation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>

namespace korvian {
namespace {

// Signed degrees, south and west negative, and the altitude in metres.
struct Punkt {
  double breite;
  double laenge;
  double hoehe;
};

std::vector<Punkt> gpxPunkte(const QString& pfad) {
  std::vector<Punkt> punkte;
  QFile datei(pfad);
  // An unreadable file gives no points, which the callers take as missing data and skip.
  if (!datei.open(QIODevice::ReadOnly)) return punkte;
  QXmlStreamReader xml(&datei);
  // `readNextStartElement` also returns false at a closing tag, so only `atEnd` tells the end of
  // the document. Broken XML sets it as well, and the points read so far are returned.
  while (xml.readNextStartElement() || !xml.atEnd()) {
    if (xml.isStartElement() && xml.name() == QLatin1String("trkpt")) {
      Punkt p{xml.attributes().value("lat").toDouble(), xml.attributes().value("lon").toDouble(), 0};
      // Runs over the children of one point and stops at its closing tag. Each child has to be
      // consumed whole, by reading its text or skipping it, or the loop would descend into it.
      // Without an `ele` the altitude stays 0.
      while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("ele")) p.hoehe = xml.readElementText().toDouble();
        else xml.skipCurrentElement();
      }
      punkte.push_back(p);
    } else if (!xml.isStartElement()) {
      xml.readNext();
    }
  }
  return punkte;
}

// Great-circle distance on the evaluation's sphere, written out independently.
double haversineKm(const Punkt& a, const Punkt& b) {
  constexpr double kRad = M_PI / 180;
  const double dLat = (b.breite - a.breite) * kRad;
  const double dLon = (b.laenge - a.laenge) * kRad;
  const double h = std::pow(std::sin(dLat / 2), 2) +
                   std::cos(a.breite * kRad) * std::cos(b.breite * kRad) * std::pow(std::sin(dLon / 2), 2);
  // Twice the radius in kilometres times the half angle. One degree of latitude gives about 111.32
  // km.
  return 2 * 6378.388 * std::asin(std::sqrt(h));
}

// Splits degrees into whole degrees and minutes, with the sign moved into `seite`, as NMEA has a
// field of its own for the hemisphere. 50.1 with two digits gives "50,06.00000" and `plus`; the
// minutes are padded to eight characters so that they keep two digits before the point.
QByteArray koordinate(double grad, int stellen, char plus, char minus, char& seite) {
  seite = grad < 0 ? minus : plus;
  grad = std::abs(grad);
  const int ganz = static_cast<int>(grad);
  return QByteArray::number(ganz).rightJustified(stellen, '0') + "," +
         QByteArray::number((grad - ganz) * 60, 'f', 5).rightJustified(8, '0');
}

// A drive log: GGA, RMC and VTG with a fix every `takt` seconds from `start` on.
QByteArray fahrtLog(const std::vector<Punkt>& punkte, QTime start, int takt, double kmh) {
  QByteArray log;
  QDate datum(2026, 5, 2);
  QTime zeit = start;
  for (const Punkt& p : punkte) {
    char ns = 'N';
    char ew = 'E';
    QByteArray breite = koordinate(p.breite, 2, 'N', 'S', ns);
    QByteArray laenge = koordinate(p.laenge, 3, 'E', 'W', ew);
    // The comma only parts degrees and minutes; in a sentence it would start a new field.
    breite.replace(',', "");
    laenge.replace(',', "");
    const QByteArray t = zeit.toString("HHmmss").toLatin1() + ".00";
    // Quality 1 with eight satellites; the placemark test counts on the eight.
    log += SystemAPI::nmeaSentence("$GPGGA," + t + "," + breite + "," + ns + "," + laenge + "," + ew +
                                   ",1,08,1.0," + QByteArray::number(p.hoehe, 'f', 1) + ",M,47.0,M,,");
    // RMC carries the speed in knots, so 30 km/h is written as 16.20. It is also the only one of
    // the three with the date.
    log += SystemAPI::nmeaSentence("$GPRMC," + t + ",A," + breite + "," + ns + "," + laenge + "," + ew + "," +
                                   QByteArray::number(kmh / 1.852, 'f', 2) + ",90.0," +
                                   datum.toString("ddMMyy").toLatin1() + ",,,A");
    log += SystemAPI::nmeaSentence("$GPVTG,90.0,T,,M," + QByteArray::number(kmh / 1.852, 'f', 2) + ",N," +
                                   QByteArray::number(kmh, 'f', 2) + ",K,A");
    // `addSecs` wraps at midnight: 23:59:55 plus 5 seconds is 0:00:00, which is smaller, and the
    // date moves on.
    const QTime naechste = zeit.addSecs(takt);
    if (naechste < zeit) datum = datum.addDays(1);
    zeit = naechste;
  }
  return log;
}

// Each member holds on to the ones before it, from the clock to the evaluation to the run, so
// their order must stay.
class LogEvaluationTest : public ::testing::Test {
 protected:
  QString logSchreiben(const QByteArray& inhalt) {
    // One fixed name, so a second log in the same test replaces the first.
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
  const std::vector<Punkt> punkte = gpxPunkte(testing::sharedDataPath("gpx/fit-sample.gpx"));
  if (punkte.empty()) GTEST_SKIP() << "shared data missing";
  // At 5 seconds a point, the 121st point falls on midnight.
  const QString pfad = logSchreiben(fahrtLog(punkte, QTime(23, 50, 0), 5, 30));
  const LogZusammenfassung z = lauf.LogAuswerten(pfad, {});
  ASSERT_TRUE(lauf.fehler().isEmpty());
  double strecke = 0;
  for (std::size_t i = 1; i < punkte.size(); ++i) strecke += haversineKm(punkte[i - 1], punkte[i]);
  // There is one step fewer than there are points.
  const QTime ende = QTime(23, 50, 0).addSecs(5 * static_cast<int>(punkte.size() - 1));
  EXPECT_EQ(z.ende, ende.toString("H:mm:ss"));
  EXPECT_EQ(z.start.left(5), "23:50");
  EXPECT_NEAR(z.strecke, strecke, strecke * 0.01);
  // The times are fractions of a day; 86400 turns them into seconds. The tolerance is two steps.
  EXPECT_NEAR(z.fahrzeit * 86400 + z.standzeit * 86400, 5.0 * static_cast<double>(punkte.size() - 1), 10)
      << "the steps across midnight count forward";
  // Fewer than nine steps may be missing from the driving time.
  EXPECT_GT(z.fahrzeit * 86400, 5.0 * static_cast<double>(punkte.size() - 10));
  EXPECT_NEAR(z.maxTempo, 30, 1);
  EXPECT_GE(z.maxHoehe, 35);
  EXPECT_EQ(z.prozentGelesen, 100);
}

TEST_F(LogEvaluationTest, EveryCaptureRunsToItsEnd) {
  const QDir captures(testing::sharedDataPath("nmea"));
  const QStringList logs = captures.entryList({"*.log"}, QDir::Files);
  if (logs.isEmpty()) GTEST_SKIP() << "shared data missing";
  for (const QString& name : logs) {
    // A fresh evaluation for each capture, so no fix or sum is carried from one recording into the
    // next.
    NmeaAuswertung frisch(zeit);
    LogAuswertung capture(frisch);
    int aufrufe = 0;
    // The count is above 0 after each call, so the callback never cancels.
    const LogZusammenfassung z = capture.LogAuswerten(captures.filePath(name), [&](int) { return ++aufrufe > 0; });
    EXPECT_FALSE(z.abgebrochen) << name.toStdString();
    EXPECT_EQ(z.prozentGelesen, 100) << name.toStdString();
    EXPECT_TRUE(frisch.zustand.FixZeitText.view().isEmpty()) << "the end resets the fix";
  }
}

TEST_F(LogEvaluationTest, CancelStopsWithThePercentageRead) {
  const std::vector<Punkt> punkte = gpxPunkte(testing::sharedDataPath("gpx/fit-sample.gpx"));
  if (punkte.empty()) GTEST_SKIP() << "shared data missing";
  const QString pfad = logSchreiben(fahrtLog(punkte, QTime(8, 0), 1, 50));
  // The callback is not asked at each percent, so the run may stop somewhat past 30; 60 is the
  // upper limit.
  const LogZusammenfassung z = lauf.LogAuswerten(pfad, [](int prozent) { return prozent < 30; });
  EXPECT_TRUE(z.abgebrochen);
  EXPECT_GE(z.prozentGelesen, 30);
  EXPECT_LT(z.prozentGelesen, 60);
  // A missing file is not a cancelled run; only the error text tells of it.
  EXPECT_FALSE(lauf.LogAuswerten(ordner.filePath("missing.log"), {}).abgebrochen);
  EXPECT_FALSE(lauf.fehler().isEmpty());
}

TEST_F(LogEvaluationTest, PlacemarksAtEachChangeOfPositionAndOneAtTheEnd) {
  // The latitude changes twice, at the third and fourth points, and the fixes are a minute apart.
  std::vector<Punkt> punkte{{50.1, 8.6, 100}, {50.1, 8.6, 100}, {50.1001, 8.6, 100}, {50.1002, 8.6, 101},
                            {50.1002, 8.6, 101}};
  const QString pfad = logSchreiben(fahrtLog(punkte, QTime(10, 0, 0), 60, 20));
  std::vector<Platzmarke> marken;
  lauf.LogAuswerten(pfad, {}, [&](const Platzmarke& m) { marken.push_back(m); }, {1, 2});
  ASSERT_GE(marken.size(), 3u);
  EXPECT_EQ(marken.front().art, Platzmarke::Art::Start);
  EXPECT_EQ(marken.back().art, Platzmarke::Art::Ende);
  EXPECT_NEAR(marken.back().breite, 50.1002, 1e-6);
  EXPECT_EQ(marken.back().hoehe, 40) << "five metres per satellite";
  for (std::size_t i = 1; i + 1 < marken.size(); ++i) EXPECT_EQ(marken[i].art, Platzmarke::Art::Mitte);
  EXPECT_FALSE(marken.front().name.isEmpty()) << "a new minute is named";

  marken.clear();
  // Quality 0 and empty coordinates: a time is there but no position.
  const QString ohneFix = logSchreiben("$GPGGA,100000.00,,,,,0,00,99.9,,,,,,*65\r\n");
  const LogZusammenfassung z = lauf.LogAuswerten(ohneFix, {}, [&](const Platzmarke& m) { marken.push_back(m); });
  EXPECT_EQ(z.strecke, 0);
  EXPECT_EQ(z.fahrzeit, 0);
  ASSERT_EQ(marken.size(), 1u) << "only the end";
  EXPECT_EQ(marken[0].art, Platzmarke::Art::Ende);
}

}  // namespace
}  // namespace korvian
