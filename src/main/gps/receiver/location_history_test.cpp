/*
 * Checks how location reports become NMEA sentences and what the labels show while no report
 * comes. Reports with chosen second, position and error radius go to standortGGA directly or in
 * sequence through one StandortVerlauf, whose startwerte is called before its first report. The
 * helpers split the returned bytes into sentences and fields, so field numbers match the NMEA
 * positions, with the sentence name at 0. Speed and course depend on several earlier reports, so
 * those tests feed four and look only at the last VTG. The final test covers standortWarten, which
 * takes its times as fractions of a day.
 */
#include "main/shell/gps_values/location_history.h"
#include "main/gps/receiver/location_polling.h"

#include "main/shell/gps_values/nmea_checksum.h"
#include "main/gps/nmea/nmea_fields.h"

#include <QList>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Degrees per metre northwards on the sphere the distance uses.
constexpr double kGradProMeter = 1.0 / (6378.388 * 1000.0 * 3.14159265358979 / 180.0);

// The text ends in a line feed, so split leaves an empty last piece, which is skipped; each other
// piece loses one byte, taken to be the CR.
QList<QByteArray> saetze(const QByteArray& text) {
  QList<QByteArray> zeilen = text.split('\n');
  QList<QByteArray> ergebnis;
  for (QByteArray& zeile : zeilen) {
    if (!zeile.isEmpty()) ergebnis.append(zeile.chopped(1));  // CR
  }
  return ergebnis;
}

// Cutting at the star keeps the checksum out of the last field.
QList<QByteArray> felder(const QByteArray& satz) { return satz.left(satz.indexOf('*')).split(','); }

// Each `sekunde` gives another time stamp, which istNeu needs to tell reports apart. The altitude
// stays unset unless the test fills it in.
StandortBericht bericht(int sekunde, double breite, double laenge, double radius = 10) {
  StandortBericht b;
  b.zeitstempel = QDateTime(QDate(2026, 6, 1), QTime(12, 0, 0)).addSecs(sekunde);
  b.breite = breite;
  b.laenge = laenge;
  b.fehlerRadius = radius;
  return b;
}

struct GgaFall {
  double breite, laenge;
  const char* breiteText;
  const char* ns;
  const char* laengeText;
  const char* ew;
};

TEST(StandortGga, CoordinateFieldsRoundMinutesAndCarryIntoDegrees) {
  // 0.118666 degrees are 7.11996 minutes, rounded to 07.120; 0.683333 are 40.99998, rounded to
  // 41.0000. In the third case 59.999994 minutes would round to 60.000, so the degree goes up to
  // 51 and the minutes to 00.000. Longitude 0 counts as west.
  const GgaFall faelle[] = {
      {50.118666, 8.683333, "5007.120", "N", "00841.0000", "E"},
      {-33.5, -0.5, "3330.000", "S", "00030.0000", "W"},
      {50.9999999, 8.99999999, "5100.000", "N", "00900.0000", "E"},
      {-12.99999999, 0, "1300.000", "S", "00000.0000", "W"},
  };
  for (const GgaFall& fall : faelle) {
    StandortBericht b = bericht(0, fall.breite, fall.laenge);
    b.hoehe = 112;
    b.fehlerRadius = 35;
    const QByteArray satz = standortGGA(b, Standortdienst::kLaeuft);
    SCOPED_TRACE(satz.toStdString());
    // The checksum test takes the sentence without its CR LF, hence the two bytes cut off.
    EXPECT_TRUE(SystemAPI::nmeaChecksumMatches(satz.chopped(2)));
    EXPECT_TRUE(satz.endsWith("\r\n"));
    const QList<QByteArray> f = felder(satz);
    ASSERT_EQ(f.size(), 15);
    EXPECT_EQ(f[1], "120000");
    EXPECT_EQ(f[2], fall.breiteText);
    EXPECT_EQ(f[3], fall.ns);
    EXPECT_EQ(f[4], fall.laengeText);
    EXPECT_EQ(f[5], fall.ew);
    EXPECT_EQ(f[6], "1");
    EXPECT_EQ(f[7], "04");
    EXPECT_EQ(f[8], "3.5");
    EXPECT_EQ(f[9], "112");
  }
}

TEST(StandortGga, WaitingSourceWithoutAltitudeGivesNoFix) {
  // The report has no altitude, which gives the placeholder 000 rather than an empty field.
  const QList<QByteArray> f = felder(standortGGA(bericht(0, 1, 1), 2));
  EXPECT_EQ(f[6], "0");
  EXPECT_EQ(f[7], "02");
  EXPECT_EQ(f[9], "000");
}

TEST(StandortVerlaufTest, FirstReportIntoEmptyBufferGivesThreeGgaAndAStandingVtg) {
  StandortVerlauf verlauf;
  verlauf.startwerte();
  // istNeu has to be asked before nehmen, because nehmen remembers the time stamp and the same
  // report is then no longer new.
  ASSERT_TRUE(verlauf.istNeu(bericht(0, 50, 8).zeitstempel));
  const QList<QByteArray> s = saetze(verlauf.nehmen(bericht(0, 50, 8), Standortdienst::kLaeuft, true));
  ASSERT_EQ(s.size(), 4);
  EXPECT_EQ(s[0], s[1]);
  EXPECT_EQ(s[1], s[2]);
  EXPECT_TRUE(s[0].startsWith("$GPGGA,"));
  EXPECT_TRUE(s[3].startsWith("$GPVTG,000.0,T,000.0,M,000.0,N,000.0,K,D*"));
  EXPECT_FALSE(verlauf.istNeu(bericht(0, 50, 8).zeitstempel));
  // The last argument says whether the receive buffer is empty; with false a report gives one GGA
  // and one VTG.
  EXPECT_EQ(saetze(verlauf.nehmen(bericht(1, 50, 8), Standortdienst::kLaeuft, false)).size(), 2);
}

// Four accurate reports one second and 20 m apart: the last one sees two steps of 20 m in two
// seconds, 72 km/h, heading north, whichever side of the equator.
TEST(StandortVerlaufTest, SpeedAndCourseFromTheReportsNorthAndSouthOfTheEquator) {
  // The third start lies about 5.6 m south of the equator, so the first 20 m step crosses it and
  // the latitude changes sign between two reports.
  for (const double start : {50.0, -33.0, -0.00005}) {
    SCOPED_TRACE(start);
    StandortVerlauf verlauf;
    verlauf.startwerte();
    QByteArray letzte;
    for (int i = 0; i < 4; ++i) {
      letzte = verlauf.nehmen(bericht(i, start + i * 20 * kGradProMeter, 8), Standortdienst::kLaeuft,
                              false);
    }
    // The distance formula works in single precision: 71.9 rather than 72.
    const QList<QByteArray> f = felder(saetze(letzte).at(1));
    // Sentence 1 is the VTG: field 1 is the course, field 5 the speed in knots, field 7 in km/h.
    // 40 m in 2 s are 20 m/s, thus 72 km/h or 38.9 knots.
    EXPECT_EQ(f[1], "000.0");
    EXPECT_NEAR(f[7].toDouble(), 72.0, 0.15);
    EXPECT_NEAR(f[5].toDouble(), 72.0 / 1.852, 0.1);
  }
}

TEST(StandortVerlaufTest, InaccurateOrWaitingReportsGiveNoSpeed) {
  StandortVerlauf genauigkeit;
  genauigkeit.startwerte();
  StandortVerlauf wartend;
  wartend.startwerte();
  QByteArray a, b;
  for (int i = 0; i < 4; ++i) {
    // Steps of 0.001 degrees are about 111 m a second, roughly 400 km/h, so a speed of zero can't
    // come from standing still. Only the third report is inaccurate, yet it also blanks the speed
    // of the accurate fourth.
    a = genauigkeit.nehmen(bericht(i, 50 + i * 0.001, 8, i == 2 ? 60 : 10), Standortdienst::kLaeuft,
                           false);
    b = wartend.nehmen(bericht(i, 50 + i * 0.001, 8), 1, false);
  }
  EXPECT_EQ(felder(saetze(a).at(1))[7], "000.0");
  EXPECT_EQ(felder(saetze(b).at(1))[7], "000.0");
}

TEST(StandortVerlaufTest, SpeedIsCappedAt2000) {
  StandortVerlauf verlauf;
  verlauf.startwerte();
  QByteArray letzte;
  for (int i = 0; i < 4; ++i) {
    // Half a degree a second is about 55 km, far above the limit. The knots follow from the capped
    // value: 2000 / 1.852 = 1079.9. The course is still given.
    letzte = verlauf.nehmen(bericht(i, 10 + i * 0.5, 8), Standortdienst::kLaeuft, false);
  }
  const QList<QByteArray> f = felder(saetze(letzte).at(1));
  EXPECT_EQ(f[7], "2000.0");
  EXPECT_EQ(f[5], "1079.9");
  EXPECT_EQ(f[1], "000.0");
}

TEST(StandortWartenTest, LabelsWhileNoNewReportComes) {
  const QTime pc(12, 10, 30);
  // The wait began 2 min 25 s before the PC time. The last sentence is 10 s old in `frisch` and 20
  // s in `alt`, either side of the 17.28 s limit.
  const double fixStart = QTime(12, 8, 5).msecsSinceStartOfDay() / 86400000.0;
  const double frisch = QTime(12, 10, 20).msecsSinceStartOfDay() / 86400000.0;
  const double alt = QTime(12, 10, 10).msecsSinceStartOfDay() / 86400000.0;
  struct Fall {
    const char* name;
    int status;
    double fixZeit;
    int statusZeile, fixZeile;
    QString fixDauer, geschwindigkeit;
  };
  const Fall faelle[] = {
      {"no source", Standortdienst::kFehlt, alt, 32, 36, "2:25", "12:10:30"},
      {"waiting", Standortdienst::kWartet, alt, 32, 37, "2:25", "12:10:30"},
      {"delivering, last sentence fresh", Standortdienst::kLaeuft, frisch, 0, 0, "", ""},
      {"delivering, last sentence 20 s old", Standortdienst::kLaeuft, alt, 0, 0, "", "12:10:30"},
  };
  for (const Fall& fall : faelle) {
    // A new history for each case, since standortWarten can use up the accuracy request kept in
    // it.
    StandortVerlauf verlauf;
    verlauf.startwerte();
    const StandortWarteAnzeige a = standortWarten(fall.status, pc, fixStart, fall.fixZeit, verlauf);
    EXPECT_EQ(a.statusZeile, fall.statusZeile) << fall.name;
    EXPECT_EQ(a.fixZeile, fall.fixZeile) << fall.name;
    EXPECT_EQ(a.fixDauer, fall.fixDauer) << fall.name;
    EXPECT_EQ(a.geschwindigkeit, fall.geschwindigkeit) << fall.name;
  }
  // A stale fix asks for the best accuracy once per new latitude.
  StandortVerlauf verlauf;
  verlauf.startwerte();
  verlauf.nehmen(bericht(0, 50.0, 8), Standortdienst::kLaeuft, false);
  verlauf.nehmen(bericht(1, 50.001, 8), Standortdienst::kLaeuft, false);
  EXPECT_TRUE(standortWarten(Standortdienst::kLaeuft, pc, fixStart, alt, verlauf).genauigkeit);
  // Same arguments, other answer: the first call has used up the request for this latitude.
  EXPECT_FALSE(standortWarten(Standortdienst::kLaeuft, pc, fixStart, alt, verlauf).genauigkeit);
}

}  // namespace
}  // namespace korvian
