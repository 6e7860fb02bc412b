#include "main/gps/logs/playback_pacing.h"

#include "common/testing/shared_data.h"
#include "main/gps/nmea/nmea_evaluation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace korvian {
namespace {

constexpr qint64 kTaktMs = 50;

// Plays a capture back with calls every 50 ms and notes the tick at which each log second's
// first GGA was taken. Every call takes all sentences the buffer holds.
struct WiedergabeLauf {
  std::vector<qint64> sekundenStart;
  int saetze = 0;
};

WiedergabeLauf abspielen(const QString& pfad, double faktor) {
  NmeaLogZeilen zeilen;
  EXPECT_TRUE(zeilen.oeffnen(pfad));
  LogWiedergabe wiedergabe(zeilen);
  ManualClock clock(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
  UnavailableClockSetter setter;
  ClockShift zeit(clock, setter);
  NmeaAuswertung auswertung(zeit);
  NmeaPuffer puffer;
  WiedergabeLauf lauf;
  qint64 jetzt = 1000;
  for (int aufruf = 0; aufruf < 100000 && !wiedergabe.amEnde(); ++aufruf, jetzt += kTaktMs) {
    wiedergabe.lesen(jetzt, faktor, puffer);
    if (wiedergabe.amEnde()) puffer.append("$");  // the last sentence is complete
    for (;;) {
      const AuswertungsErgebnis ergebnis =
          auswertung.NMEA_Auswertung(puffer, {.gpsAktiv = true, .wiedergabe = true});
      if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) break;
      ++lauf.saetze;
      if (ergebnis.satzart == Satzart::GGA) lauf.sekundenStart.push_back(jetzt);
    }
  }
  return lauf;
}

TEST(LogWiedergabeTakt, EachLogSecondTakesOneSecondAtFactor10TwoAt20NoneAt0) {
  const QString pfad = testing::sharedDataPath(QStringLiteral("nmea/ublox-zed-f9p-nmea.log"));
  struct Fall {
    double faktor;
    qint64 abstandMin, abstandMax;
  };
  // At 0 as fast as the calls go: a second of 35 lines (2.4 KB) needs two calls, since the
  // buffer takes no line while it holds more than 1099 bytes.
  for (const Fall fall : {Fall{10, 1000, 1000}, Fall{20, 2000, 2000}, Fall{0, 50, 100}}) {
    SCOPED_TRACE(fall.faktor);
    const WiedergabeLauf lauf = abspielen(pfad, fall.faktor);
    ASSERT_GT(lauf.sekundenStart.size(), 10u);
    EXPECT_EQ(lauf.saetze, 1015);  // every line of the capture
    // 35 lines a second: all of each second are taken within its second.
    for (size_t i = 1; i < lauf.sekundenStart.size(); ++i) {
      const qint64 abstand = lauf.sekundenStart[i] - lauf.sekundenStart[i - 1];
      EXPECT_GE(abstand, fall.abstandMin) << i;
      EXPECT_LE(abstand, fall.abstandMax) << i;
    }
  }
}

TEST(LogWiedergabeTakt, NoLineIsLostAndRecordsAreReadWhole) {
  QTemporaryDir ordner;
  ASSERT_TRUE(ordner.isValid());
  const QString pfad = ordner.filePath("mit_records.log");
  const QByteArray record("?\x00\x0D\x0A\x41\x42\x0D\x0A\x00?", 10);
  const QByteArray gga = "$GPGGA,120000.00,5000.0000,N,00800.0000,E,1,08,1.0,100.0,M,47.0,M,,*6A";
  {
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write(record + gga + "\r\n" + record + "\r\n" + gga + "\r\n");
  }
  NmeaLogZeilen zeilen;
  ASSERT_TRUE(zeilen.oeffnen(pfad));
  EXPECT_EQ(zeilen.naechste(), record + gga);
  EXPECT_EQ(zeilen.naechste(), record);
  EXPECT_EQ(zeilen.naechste(), gga);
  EXPECT_FALSE(zeilen.naechste());

  ASSERT_TRUE(zeilen.oeffnen(pfad));
  LogWiedergabe wiedergabe(zeilen);
  NmeaPuffer puffer;
  wiedergabe.lesen(1000, 0, puffer);
  // A record line has no "*" and goes in without a line end.
  EXPECT_EQ(puffer.view(), record + gga + "\r\n" + record + gga + "\r\n");
  EXPECT_TRUE(wiedergabe.amEnde());
}

}  // namespace
}  // namespace korvian
