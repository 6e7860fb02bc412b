#include "main/gps/nmea/nmea_evaluation.h"

#include "common/geo/distance.h"
#include "main/shell/gps_values/nmea_checksum.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace korvian {
namespace {

// A complete sentence with checksum and CR LF from its body without "$".
QByteArray satz(const char* body) {
  return SystemAPI::nmeaSentence(QByteArray("$") + body);
}

double tage(int h, int m, int s) { return (h * 3600 + m * 60 + s) / 86400.0; }

class NmeaAuswertungTest : public ::testing::Test {
 protected:
  NmeaAuswertungTest() {
    auswertung.hinweis = [this](const QString& text, int kategorie, bool, int) {
      hinweise << QStringLiteral("%1|%2").arg(kategorie).arg(text);
    };
    auswertung.einstellungen.textPruefsummenFehler = QStringLiteral(" Checksum");
    auswertung.einstellungen.textTagesReset = QStringLiteral("Reset");
  }

  // Appends the sentences and the start of a following one, then evaluates all of them.
  // `genommen` receives a copy of each sentence taken.
  std::vector<AuswertungsErgebnis> auswerten(const QByteArray& saetze) {
    puffer.append(saetze);
    puffer.append("$GP");
    std::vector<AuswertungsErgebnis> ergebnisse;
    for (;;) {
      AuswertungsErgebnis ergebnis = auswertung.NMEA_Auswertung(puffer, schleife);
      if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) {
        break;
      }
      genommen << ergebnis.satz.toByteArray();
      ergebnisse.push_back(ergebnis);
    }
    puffer.clear();
    return ergebnisse;
  }

  AuswertungsErgebnis eins(const QByteArray& saetze) {
    const auto ergebnisse = auswerten(saetze);
    EXPECT_EQ(ergebnisse.size(), 1u);
    return ergebnisse.empty() ? AuswertungsErgebnis{} : ergebnisse.front();
  }

  ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(12, 0))};
  UnavailableClockSetter setter;
  ClockShift zeit{clock, setter};
  NmeaAuswertung auswertung{zeit};
  GpsSchleifenZustand schleife;
  NmeaPuffer puffer;
  QStringList hinweise;
  QByteArrayList genommen;
};

const QByteArray kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

TEST_F(NmeaAuswertungTest, GgaOfTheStandard) {
  const AuswertungsErgebnis ergebnis = eins(kGga);
  EXPECT_EQ(ergebnis.satzart, Satzart::GGA);
  EXPECT_EQ(ergebnis.satz, kGga.chopped(2));
  EXPECT_NEAR(auswertung.fix.Breite, 48.1173, 1e-9);
  EXPECT_NEAR(auswertung.fix.Laenge, 11.5166666667, 1e-9);
  const GpsAuswertungsZustand& z = auswertung.zustand;
  EXPECT_EQ(z.FixQualitaet, 1);
  EXPECT_EQ(z.SatsGenutzt, QByteArrayView("08"));
  EXPECT_DOUBLE_EQ(z.HDOP, 0.9);
  EXPECT_DOUBLE_EQ(z.HoeheRoh, 545.4);
  EXPECT_DOUBLE_EQ(z.GeoidAbstand, 46.9);
  EXPECT_EQ(z.DGPSAlter, QByteArrayView("1"));
  EXPECT_TRUE(z.DGPSStation.isEmpty());
  EXPECT_EQ(auswertung.fix.Hoehe, 545);
  EXPECT_EQ(z.FixZeitText, QByteArrayView("12:35:19"));
  EXPECT_TRUE(z.GGAGesehen);
  EXPECT_TRUE(auswertung.systeme.SystemGPS);
}

TEST_F(NmeaAuswertungTest, ADamagedSatelliteCountOfGgaIsNeverShownNegative) {
  const struct {
    const char* feld;
    int anzeige;
  } faelle[] = {{"08", 8}, {"-1", 0}, {"-9", 0}, {"x", 0}, {"123", 12}};
  for (const auto& fall : faelle) {
    eins(satz((QByteArray("GPGGA,123519,4807.038,N,01131.000,E,1,") + fall.feld + ",0.9,545.4,M,46.9,M,,").constData()));
    EXPECT_EQ(auswertung.zustand.SatsAnzeige, fall.anzeige) << fall.feld;
  }
}

TEST_F(NmeaAuswertungTest, SentenceWithoutLineEndWaitsExceptFromTheLocationService) {
  puffer.append(kGga.chopped(2));
  EXPECT_EQ(auswertung.NMEA_Auswertung(puffer, schleife).art, AuswertungsErgebnis::Art::KeinSatz);
  EXPECT_EQ(puffer.size(), kGga.size() - 2);
  schleife.standortDienst = true;
  EXPECT_EQ(auswertung.NMEA_Auswertung(puffer, schleife).art, AuswertungsErgebnis::Art::Ausgewertet);
  EXPECT_TRUE(puffer.isEmpty());
}

TEST_F(NmeaAuswertungTest, ChecksumMismatchIsDroppedAndReported) {
  QByteArray falsch = kGga;
  falsch.replace("*47", "*48");
  clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
  const AuswertungsErgebnis ergebnis = eins(falsch);
  EXPECT_EQ(ergebnis.art, AuswertungsErgebnis::Art::PruefsummenFehler);
  EXPECT_EQ(auswertung.fix.Breite, 0);
  EXPECT_EQ(hinweise, QStringList{"3|09:05:07 Checksum"});

  auswertung.einstellungen.pruefsummePruefen = false;
  EXPECT_EQ(eins(falsch).art, AuswertungsErgebnis::Art::Ausgewertet);
  EXPECT_NEAR(auswertung.fix.Breite, 48.1173, 1e-9);
}

TEST_F(NmeaAuswertungTest, ChecksumWithoutStarFailsAndLowerCaseDigitsAreItsValue) {
  EXPECT_EQ(eins("$GPGSA,A,3,17,28,,1.8\r\n").art, AuswertungsErgebnis::Art::PruefsummenFehler);
  EXPECT_EQ(eins("$GPTXT,x*1c\r\n").art, AuswertungsErgebnis::Art::PruefsummenFehler);
  EXPECT_EQ(hinweise.size(), 2);

  QByteArray klein = kGga;
  klein.replace("*47", "*4a");
  klein.replace(",545.4,", ",545.9,");  // checksum 4A
  ASSERT_EQ(SystemAPI::NMEAPruefsumme(klein), QStringLiteral("4A"));
  EXPECT_EQ(eins(klein).art, AuswertungsErgebnis::Art::Ausgewertet);
  EXPECT_DOUBLE_EQ(auswertung.zustand.HoeheRoh, 545.9);
  EXPECT_EQ(hinweise.size(), 2);
}

TEST_F(NmeaAuswertungTest, VtgSpeedAndCourse) {
  eins("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48\r\n");
  EXPECT_EQ(auswertung.fix.Geschwindigkeit, 10);
  EXPECT_FLOAT_EQ(auswertung.fix.Richtung, 54.7f);
  EXPECT_DOUBLE_EQ(auswertung.zustand.VTGGeschwindigkeit, 10.2);

  // Knots field more than 1 km/h above the km/h field wins; v = 1.5 keeps the course.
  eins(satz("GPVTG,090.0,T,,M,020.0,N,000.0,K"));
  EXPECT_DOUBLE_EQ(auswertung.zustand.RohGeschwindigkeit, 37.04);
  EXPECT_FLOAT_EQ(auswertung.fix.Richtung, 54.7f);
  eins(satz("GPVTG,180.0,T,,M,000.8,N,001.5,K"));
  EXPECT_FLOAT_EQ(auswertung.fix.Richtung, 54.7f);
}

TEST_F(NmeaAuswertungTest, SpeedFallsInQuarterStepsRoundedHalfToEven) {
  eins(satz("GPVTG,0,T,,M,0,N,50.0,K"));
  ASSERT_EQ(auswertung.fix.Geschwindigkeit, 50);
  std::vector<int> folge;
  for (int i = 0; i < 4; ++i) {
    eins(satz("GPVTG,0,T,,M,0,N,0.0,K"));
    folge.push_back(auswertung.fix.Geschwindigkeit);
  }
  EXPECT_EQ(folge, (std::vector<int>{12, 3, 1, 0}));
}

TEST_F(NmeaAuswertungTest, RmcQualityCourseAndBuiltVtg) {
  const AuswertungsErgebnis ergebnis =
      eins(satz("GPRMC,071530,A,4807.038,N,01131.000,E,10.5,084.4,230394,003.1,W"));
  EXPECT_EQ(auswertung.zustand.FixQualitaet, 1);
  EXPECT_EQ(auswertung.fix.Geschwindigkeit, 19);  // 19.446 km/h
  EXPECT_FLOAT_EQ(auswertung.fix.Richtung, 84.4f);
  ASSERT_TRUE(ergebnis.vtgGebaut);
  EXPECT_EQ(auswertung.gebautesVTG(),
            SystemAPI::nmeaSentence("$GPVTG,084.4,T,084.4,M,010.5,N,019.4,K,D").chopped(2));

  eins(satz("GPRMC,071531,V,4807.038,N,01131.000,E,10.5,084.4,230394,003.1,W"));
  EXPECT_EQ(auswertung.zustand.FixQualitaet, 0);
  // After a VTG the RMC speed is not used and no VTG is built.
  eins(satz("GPVTG,0,T,,M,0,N,30.0,K"));
  const AuswertungsErgebnis danach =
      eins(satz("GPRMC,071532,A,4807.038,N,01131.000,E,1.0,084.4,230394,003.1,W"));
  EXPECT_FALSE(danach.vtgGebaut);
  EXPECT_EQ(auswertung.fix.Geschwindigkeit, 27);  // smoothed VTG speed, RMC ignored
}

TEST_F(NmeaAuswertungTest, MixedTalkersAreTakenInArrivalOrder) {
  const QByteArray daten =
      satz("GNRMC,000001,A,4807.038,N,01131.000,E,0.0,0.0,010124,,") +
      satz("GPGSV,1,1,01,05,40,100,35") + satz("GLGSV,1,1,01,70,20,200,30") +
      satz("GAGSV,1,1,01,11,20,200,30") + satz("GBGSV,1,1,01,12,20,200,30") +
      satz("GNGGA,000001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  const auto ergebnisse = auswerten(daten);
  ASSERT_EQ(ergebnisse.size(), 6u);
  EXPECT_EQ(ergebnisse[0].satzart, Satzart::RMC);
  EXPECT_TRUE(genommen[1].startsWith("$GPGSV"));
  EXPECT_TRUE(genommen[2].startsWith("$GLGSV"));
  EXPECT_EQ(ergebnisse[5].satzart, Satzart::GGA);
  const Satellitensysteme& s = auswertung.systeme;
  EXPECT_TRUE(s.SystemGPS && s.SystemGLONASS && s.SystemGalileo && s.SystemBeiDou);
}

TEST_F(NmeaAuswertungTest, SystemsAreOnlyThoseThatSentData) {
  auswerten(satz("GLGGA,000001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
            satz("GLRMC,000001,A,4807.038,N,01131.000,E,0.0,0.0,010124,,"));
  EXPECT_NEAR(auswertung.fix.Breite, 48.1173, 1e-9);
  EXPECT_TRUE(auswertung.systeme.SystemGLONASS);
  EXPECT_FALSE(auswertung.systeme.SystemGPS);
  // A combined receiver's GSA names its system in field 18.
  auswerten(satz("GNGSA,A,3,05,,,,,,,,,,,,1.8,1.1,1.5,3"));
  EXPECT_TRUE(auswertung.systeme.SystemGalileo);
  EXPECT_FALSE(auswertung.systeme.SystemGPS);
  // So does any talker's: an LTE module's QZSS list under the BeiDou talker is no BeiDou.
  auswerten(satz("PQGSA,A,3,193,,,,,,,,,,,,1.8,1.1,1.5,5"));
  EXPECT_FALSE(auswertung.systeme.SystemBeiDou);
}

// A system is named while it sends: one silent for longer than the freshness span goes from the
// names, and a newly opened port starts with none (another receiver may be on it).
TEST_F(NmeaAuswertungTest, SystemsFallSilentAndANewPortStartsWithNone) {
  const QByteArray beide = satz("GPGSV,1,1,01,05,40,100,35") + satz("GLGSV,1,1,01,70,20,200,30");
  auswerten(beide + satz("GAGSV,1,1,01,11,20,200,30"));
  ASSERT_TRUE(auswertung.systeme.SystemGalileo);
  clock.advanceMs(NmeaAuswertung::kSystemFrischMs);
  auswerten(beide);
  EXPECT_TRUE(auswertung.systeme.SystemGalileo) << "still within the span";
  clock.advanceMs(1);
  auswerten(beide);
  EXPECT_FALSE(auswertung.systeme.SystemGalileo);
  EXPECT_TRUE(auswertung.systeme.SystemGPS && auswertung.systeme.SystemGLONASS);

  auswertung.portGeoeffnet();
  const Satellitensysteme& s = auswertung.systeme;
  EXPECT_FALSE(s.SystemGPS || s.SystemGLONASS || s.SystemGalileo || s.SystemBeiDou);
  auswerten(satz("GPGSV,1,1,01,05,40,100,35"));
  EXPECT_TRUE(s.SystemGPS);
  EXPECT_FALSE(s.SystemGLONASS);
}

TEST_F(NmeaAuswertungTest, FramingPassesUnknownTalkersOnAndStopsAtTmcRecords) {
  const QByteArray tmc("?\x00\x00SRECORD?", 10);
  const auto ergebnisse = auswerten(satz("PGRME,15.0,M") + "$PSRF,1*00\r\n" + kGga.chopped(2) +
                                    tmc + "\r\n" + satz("GPGSA,A,1"));
  ASSERT_EQ(ergebnisse.size(), 4u);
  EXPECT_EQ(genommen[0], satz("PGRME,15.0,M").chopped(2));
  EXPECT_EQ(ergebnisse[0].art, AuswertungsErgebnis::Art::Weitergabe);
  EXPECT_TRUE(ergebnisse[0].pruefsummeStimmt);
  // A wrong checksum of a sentence that is only passed on gives no notice.
  EXPECT_EQ(ergebnisse[1].art, AuswertungsErgebnis::Art::Weitergabe);
  EXPECT_FALSE(ergebnisse[1].pruefsummeStimmt);
  EXPECT_TRUE(hinweise.isEmpty());
  EXPECT_EQ(genommen[2], kGga.chopped(2));
  EXPECT_TRUE(ergebnisse[2].pruefsummeStimmt);
  EXPECT_TRUE(genommen[3].startsWith("$GPGSA"));
}

TEST_F(NmeaAuswertungTest, LineOfAnotherKindDoesNotJoinTheSentence) {
  const QByteArray rmc = satz("GPRMC,194907.00,A,5241.99815,N,00517.56525,E,0.005,,010809,,,A");
  const QByteArray ais = "!AIVDO,1,1,,,B3aIiT00?wAq9ch:CM<5swrUoP06,0*0F\r\n";
  const auto ergebnisse = auswerten(rmc + ais + rmc + ais);
  ASSERT_EQ(ergebnisse.size(), 2u);
  EXPECT_EQ(ergebnisse[0].art, AuswertungsErgebnis::Art::Ausgewertet);
  EXPECT_EQ(genommen[1], rmc.chopped(2));
}

TEST_F(NmeaAuswertungTest, FramingKeepsTmcRecordInTheBuffer) {
  const QByteArray tmc("?\x00\x00SRECORD?", 10);
  puffer.append(kGga.chopped(2) + tmc + "$GP");
  EXPECT_EQ(auswertung.NMEA_Auswertung(puffer, schleife).art, AuswertungsErgebnis::Art::Ausgewertet);
  EXPECT_TRUE(puffer.view().startsWith(tmc));
}

TEST_F(NmeaAuswertungTest, LineOfHundredCharactersIsSkippedAndTheNextSentenceTaken) {
  const QByteArray lang = satz(("GPTXT," + QByteArray(90, 'x')).constData());
  ASSERT_EQ(lang.size() - 2, 100);
  const QByteArray knapp = satz(("GPTXT," + QByteArray(89, 'x')).constData());
  const auto ergebnisse = auswerten(lang + knapp + kGga);
  ASSERT_EQ(ergebnisse.size(), 3u);
  EXPECT_EQ(ergebnisse[0].art, AuswertungsErgebnis::Art::ZuLang);
  EXPECT_EQ(genommen[0], lang.chopped(2));
  EXPECT_EQ(ergebnisse[1].art, AuswertungsErgebnis::Art::Ausgewertet);
  EXPECT_EQ(genommen[1], knapp.chopped(2));
  EXPECT_EQ(ergebnisse[2].satzart, Satzart::GGA);
  EXPECT_TRUE(hinweise.isEmpty());
}

// Bytes a receiver sends while it restarts, each followed by an intact GGA.
struct Schaden {
  const char* name;
  QByteArray bytes;
};

const Schaden kSchaeden[] = {
    {"two sentences spliced into one line",
     "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W" + kGga.mid(1)},
    {"cut sentence", "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,0"},
    {"cut sentence and NUL run", "$GPGGA,1235" + QByteArray(300, '\0')},
    {"NUL run between lines", QByteArray(300, '\0')},
    {"NUL run inside a sentence", "$GPVTG,054.7,T," + QByteArray(120, '\0') + ",M,005.5,N*48\r\n"},
    {"long garbage with a talker", "$GNGSA" + QByteArray(5000, '\x81')},
    {"long garbage with line ends", QByteArray("\x81\xFE\r\n\x01", 5).repeated(1000)},
};

TEST_F(NmeaAuswertungTest, AfterDamagedBytesTheNextSentenceIsTaken) {
  for (const Schaden& schaden : kSchaeden) {
    // The reading timer hands over at most 512 bytes at a time.
    for (const qsizetype stueck : {qsizetype{1}, qsizetype{7}, qsizetype{100}, qsizetype{512}}) {
      NmeaAuswertung frisch(zeit);
      const QByteArray daten = kGga + schaden.bytes + kGga + kGga + "$GP";
      NmeaPuffer empfang;
      int ggas = 0;
      for (qsizetype pos = 0; pos < daten.size(); pos += stueck) {
        empfang.append(QByteArrayView(daten).sliced(pos, std::min(stueck, daten.size() - pos)));
        empfang.begrenzen();
        for (;;) {
          const AuswertungsErgebnis ergebnis = frisch.NMEA_Auswertung(empfang, schleife);
          if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) break;
          ggas += ergebnis.satzart == Satzart::GGA ? 1 : 0;
        }
      }
      EXPECT_EQ(ggas, 3) << schaden.name << ", read " << stueck << " bytes at a time";
      EXPECT_EQ(empfang.view(), QByteArrayView("\n$GP")) << schaden.name << ", read " << stueck;
    }
  }
}

TEST_F(NmeaAuswertungTest, OverlongLineIsTakenWholeOnceItsEndArrives) {
  puffer.append("$GPGSV," + QByteArray(92, '7'));
  EXPECT_EQ(auswertung.NMEA_Auswertung(puffer, schleife).art, AuswertungsErgebnis::Art::KeinSatz);
  puffer.append("777*00");
  EXPECT_EQ(auswertung.NMEA_Auswertung(puffer, schleife).art, AuswertungsErgebnis::Art::KeinSatz);
  puffer.append("\r\n" + kGga);
  const AuswertungsErgebnis ergebnis = auswertung.NMEA_Auswertung(puffer, schleife);
  EXPECT_EQ(ergebnis.art, AuswertungsErgebnis::Art::ZuLang);
  EXPECT_EQ(ergebnis.satz, "$GPGSV," + QByteArray(95, '7') + "*00");
  EXPECT_EQ(auswertung.NMEA_Auswertung(puffer, schleife).satzart, Satzart::GGA);
}

TEST_F(NmeaAuswertungTest, SentenceIsTakenOnceItsLineEndArrives) {
  puffer.append(kGga.chopped(2));
  EXPECT_EQ(auswertung.NMEA_Auswertung(puffer, schleife).art, AuswertungsErgebnis::Art::KeinSatz);
  puffer.append("\r");
  EXPECT_EQ(auswertung.NMEA_Auswertung(puffer, schleife).satzart, Satzart::GGA);
  // Damaged bytes after it change nothing.
  puffer.append("\n" + kGga + QByteArray(30, '\0'));
  EXPECT_EQ(auswertung.NMEA_Auswertung(puffer, schleife).satzart, Satzart::GGA);
}

TEST_F(NmeaAuswertungTest, SentenceWaitsForATmcRecordInsideIt) {
  const QByteArray tmc("?\x0d\x0aSRECOR?", 10);
  puffer.append(kGga.left(20) + tmc.left(5));
  EXPECT_EQ(auswertung.NMEA_Auswertung(puffer, schleife).art, AuswertungsErgebnis::Art::KeinSatz);
  puffer.append(tmc.mid(5));
  EXPECT_EQ(auswertung.NMEA_Auswertung(puffer, schleife).satz, kGga.left(20));
  EXPECT_TRUE(puffer.view().startsWith(tmc));
}

TEST_F(NmeaAuswertungTest, AltitudeSmoothingAndGeoid) {
  struct Fall {
    const char* name;
    bool geoidAbziehen;
    double vorgabe;
    const char* gga;
    double hoeheRoh;
    double geoid;
  };
  const Fall faelle[] = {
      {"plain", false, 0, "GPGGA,1,4807.0,N,01131.0,E,1,08,0.9,545.4,M,46.9,M,,", 545.4, 46.9},
      {"subtracted", true, 0, "GPGGA,1,4807.0,N,01131.0,E,1,08,0.9,545.4,M,46.9,M,,", 498.5, 46.9},
      {"no separation", true, 0, "GPGGA,1,4807.0,N,01131.0,E,1,08,0.9,100,M,,M,,", 52, 48},
      {"given", true, 10, "GPGGA,1,4807.0,N,01131.0,E,1,08,0.9,100,M,46.9,M,,", 90, 10},
      {"three satellites", false, 0, "GPGGA,1,4807.0,N,01131.0,E,1,03,0.9,100,M,46.9,M,,", 0, 46.9},
  };
  for (const Fall& fall : faelle) {
    NmeaAuswertung frisch(zeit);
    frisch.einstellungen.geoidAbziehen = fall.geoidAbziehen;
    frisch.einstellungen.geoIdVorgabe = fall.vorgabe;
    NmeaPuffer p;
    p.append(satz(fall.gga) + "$GP");
    frisch.NMEA_Auswertung(p, schleife);
    EXPECT_NEAR(frisch.zustand.HoeheRoh, fall.hoeheRoh, 1e-9) << fall.name;
    EXPECT_NEAR(frisch.zustand.GeoidAbstand, fall.geoid, 1e-9) << fall.name;
  }
  // w = Int(HDOP + 1) = 3: (3 x 100 + 2 x 200) / 5 = 140.
  eins(satz("GPGGA,1,4807.0,N,01131.0,E,1,08,2.5,100,M,46.9,M,,"));
  eins(satz("GPGGA,2,4807.0,N,01131.0,E,1,08,2.5,200,M,46.9,M,,"));
  EXPECT_EQ(auswertung.fix.Hoehe, 140);
}

TEST_F(NmeaAuswertungTest, DistanceStepsAndJumps) {
  struct Fall {
    const char* name;
    const char* sats;
    const char* zweiteBreite;  // first is 4800.000 N
    bool addiert;
  };
  // 0.001 degree of latitude = 0.1113 km; 6 km = 3.234 minutes.
  const Fall faelle[] = {
      {"jump of 6 km", "08", "4803.234", false},
      {"0.6 km with 3 satellites", "03", "4800.324", false},
      {"0.6 km with 5 satellites", "05", "4800.324", true},
  };
  for (const Fall& fall : faelle) {
    NmeaAuswertung frisch(zeit);
    NmeaPuffer p;
    const QByteArray erste = "GPGGA,1,4800.000,N,01100.000,E,1," + QByteArray(fall.sats) + ",1.0,0,M,0,M,,";
    const QByteArray zweite =
        "GPGGA,2," + QByteArray(fall.zweiteBreite) + ",N,01100.000,E,1," + fall.sats + ",1.0,0,M,0,M,,";
    p.append(satz("GPVTG,0,T,,M,0,N,40.0,K") + satz(erste.constData()) + satz(zweite.constData()) + "$GP");
    double strecke = 0;
    for (int i = 0; i < 3; ++i) {
      strecke = frisch.NMEA_Auswertung(p, schleife).strecke;
    }
    if (fall.addiert) {
      EXPECT_NEAR(strecke, 0.6, 0.01) << fall.name;
      EXPECT_DOUBLE_EQ(frisch.fix.Tageskm, strecke) << fall.name;
      EXPECT_DOUBLE_EQ(frisch.fix.Gesamtkm, strecke) << fall.name;
    } else {
      EXPECT_EQ(strecke, 0) << fall.name;
      EXPECT_EQ(frisch.fix.Tageskm, 0) << fall.name;
    }
  }
}

TEST_F(NmeaAuswertungTest, MilesTachoFactorAndPlayback) {
  auswertung.einstellungen.meilen = true;
  auswertung.einstellungen.tachoAnpassung = 1000;  // 1 km per 100 km
  schleife.wiedergabe = true;
  const AuswertungsErgebnis ergebnis =
      auswerten(satz("GPRMC,000001,A,4800.000,N,01100.000,E,21.6,0.0,010124,,") +
                satz("GPRMC,000002,A,4800.054,N,01100.000,E,21.6,0.0,010124,,"))
          .back();
  const double km = SystemAPI::Entfernung(48.0, 11.0, 48.0009, 11.0);
  EXPECT_EQ(auswertung.fix.Geschwindigkeit, 25);  // 40 km/h in mph
  EXPECT_NEAR(ergebnis.strecke, km * 0.6213712 * 1.01, 1e-9);
  EXPECT_DOUBLE_EQ(auswertung.fix.Tageskm, ergebnis.strecke);
  EXPECT_EQ(auswertung.fix.Gesamtkm, 0);  // not during playback
  // The built VTG still carries knots and km/h.
  EXPECT_TRUE(auswertung.gebautesVTG().contains(",021.6,N,040.0,K,D*"));
}

TEST_F(NmeaAuswertungTest, TimeZoneOnTheClockText) {
  struct Fall {
    double zone;
    const char* zeit;
    const char* text;
  };
  const Fall faelle[] = {{1, "071530", "8:15:30"},    {-8, "071530", "23:15:30"},
                         {2, "230000.00", "1:00:00"}, {5.5, "184500", "0:15:00"},
                         {0, "000000", "0:00:00"},    {0, ".51530", "0.5:15:30"},
                         {0, "-11530", "23:15:30"},   {0, "-01530", "0:15:30"}};
  for (const Fall& fall : faelle) {
    auswertung.einstellungen.zeitzoneStunden = fall.zone;
    eins(satz(("GPRMC," + QByteArray(fall.zeit) + ",V,,,,,,,,,").constData()));
    EXPECT_EQ(auswertung.zustand.FixZeitText.toString(), QString::fromLatin1(fall.text)) << fall.zeit;
  }
}

TEST_F(NmeaAuswertungTest, FrozenReceiverTimeShowsNoReceive) {
  const QByteArray gleich = satz("GPGGA,120000,,,,,0,00,,,M,,M,,");
  std::vector<QString> texte;
  std::vector<int> zaehler;
  for (int i = 0; i < 5; ++i) {
    eins(gleich);
    texte.push_back(auswertung.zustand.FixZeitText.toString());
    zaehler.push_back(auswertung.zustand.ZeitGleichZaehler);
  }
  EXPECT_EQ(texte[2], "12:00:00");
  EXPECT_EQ(texte[3], "no receive");
  EXPECT_EQ(texte[4], "12:00:00");
  EXPECT_EQ(zaehler, (std::vector<int>{0, 1, 2, 3, 0}));

  const QByteArray leer = satz("GPGGA,,,,,,0,00,,,M,,M,,");
  for (int i = 0; i < 3; ++i) {
    eins(leer);
  }
  EXPECT_EQ(auswertung.zustand.FixZeitText.toString(), "no receive");
  eins(leer);
  EXPECT_EQ(auswertung.zustand.ZeitGleichZaehler, 4);
}

TEST_F(NmeaAuswertungTest, SatelliteNumbersOutsideTheTableAreIgnored) {
  QByteArray daten;
  for (int erste = 1; erste <= 40; erste += 8) {
    QByteArray body = "GPGSV,5," + QByteArray::number(erste / 8 + 1) + ",40";
    for (int n = erste; n < erste + 8; ++n) {
      body += "," + QByteArray::number(n) + ",4,1,3";
    }
    daten += satz(body.constData());
  }
  EXPECT_EQ(auswerten(daten).size(), 5u);
  for (int n = 1; n <= 40; ++n) {
    const Satellit* sat = auswertung.satelliten.finde(SatTalker::GP, n);
    EXPECT_TRUE(sat && sat->sichtbar) << n;
  }
  EXPECT_EQ(auswertung.zustand.SatsSichtbar, 40);
  EXPECT_EQ(auswertung.zustand.SatsAnzeige, 40);
  eins(satz("GPGSV,1,1,03,0,4,1,3,1000,4,1,3,7.5,4,1,3,41,4,1,3"));
  EXPECT_EQ(auswertung.satelliten.eintraege().size(), 41u) << "only 41 of the four is a satellite number";
}

TEST_F(NmeaAuswertungTest, SatellitesOfEverySystemHaveTheirOwnEntries) {
  auswerten(satz("GPGSV,1,1,02,11,40,100,35,12,50,200,0") + satz("GNGSV,1,1,01,05,60,300,41") +
            satz("GAGSV,1,1,02,11,20,210,30,13,10,90,28") + satz("GBGSV,1,1,01,12,15,45,33") +
            satz("BDGSV,1,1,01,14,25,135,31") + satz("GQGSV,1,1,01,02,70,10,44"));
  const SatTabelle& tabelle = auswertung.satelliten;
  ASSERT_TRUE(tabelle.finde(SatTalker::GP, 11) && tabelle.finde(SatTalker::GA, 11));
  EXPECT_DOUBLE_EQ(tabelle.finde(SatTalker::GP, 11)->hoehe, 40);
  EXPECT_DOUBLE_EQ(tabelle.finde(SatTalker::GP, 11)->signal, 35);
  EXPECT_DOUBLE_EQ(tabelle.finde(SatTalker::GA, 11)->hoehe, 20);
  EXPECT_DOUBLE_EQ(tabelle.finde(SatTalker::GA, 11)->signal, 30);
  EXPECT_TRUE(tabelle.finde(SatTalker::GN, 5)->sichtbar);
  EXPECT_TRUE(tabelle.finde(SatTalker::GB, 12)->sichtbar);
  EXPECT_TRUE(tabelle.finde(SatTalker::GB, 14)->sichtbar) << "BD is BeiDou's older talker";
  EXPECT_EQ(tabelle.finde(SatTalker::GP, 2), nullptr) << "QZSS is not GPS";
  EXPECT_TRUE(tabelle.finde(SatTalker::QZ, 2)->sichtbar) << "GQ is QZSS's talker";
  EXPECT_EQ(auswertung.zustand.SatsAnzeige, 7) << "all with a signal, of every system";
  EXPECT_TRUE(auswertung.systeme.SystemGalileo && auswertung.systeme.SystemBeiDou);
}

// QZSS in its own talker (one receiver's lines), BeiDou as some LTE modules send it.
TEST_F(NmeaAuswertungTest, QzssAndTheBeiDouOfLteModulesAreReadAsTheirSystems) {
  const QByteArray sekunde = satz("GPGSV,1,1,02,05,20,023,39,10,31,083,38") +
                             "$QZGSV,1,1,01,193,34,332,,,,,,,,,,,,,*6A\r\n"
                             "$PQGSV,2,1,08,02,20,116,,03,,,,05,34,137,,07,06,045,,0,4*52\r\n"
                             "$PQGSV,2,2,08,09,16,119,,10,27,049,,16,07,123,,19,36,213,,0,4*60\r\n" +
                             satz("PQGSA,A,3,05,09,,,,,,,,,,,1.0,0.6,0.8") + satz("PQTMVER,MODULE_L76K,1.0");
  std::vector<AuswertungsErgebnis> ergebnisse;
  for (int i = 0; i < 2; ++i) ergebnisse = auswerten(sekunde);
  ASSERT_EQ(ergebnisse.size(), 6u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(ergebnisse[i].art, AuswertungsErgebnis::Art::Ausgewertet) << i;
  }
  EXPECT_EQ(ergebnisse[5].art, AuswertungsErgebnis::Art::Weitergabe) << "the makers' own sentences are passed on";
  EXPECT_EQ(auswertung.zustand.SatsSichtbar, 11);
  const SatTabelle& tabelle = auswertung.satelliten;
  ASSERT_TRUE(tabelle.finde(SatTalker::QZ, 1));
  EXPECT_DOUBLE_EQ(tabelle.finde(SatTalker::QZ, 1)->azimut, 332);
  for (const int beidou : {2, 3, 5, 7, 9, 10, 16, 19}) {
    const Satellit* sat = tabelle.finde(SatTalker::GB, beidou);
    EXPECT_TRUE(sat && sat->sichtbar) << beidou;
  }
  EXPECT_TRUE(tabelle.finde(SatTalker::GB, 5)->genutzt && tabelle.finde(SatTalker::GB, 9)->genutzt);
  EXPECT_FALSE(tabelle.finde(SatTalker::GP, 5)->genutzt);
  EXPECT_EQ(tabelle.genutzt(), 2);
  EXPECT_TRUE(auswertung.systeme.SystemBeiDou);
}

// One second of an LTE module (nmea/quectel-eg25-g.log, its fix of 19:15:15.98) whose newer
// firmware sends a GSA for BeiDou and then an empty one for QZSS, both under "$PQ".
TEST_F(NmeaAuswertungTest, AnEmptyQzssListUnderTheBeiDouTalkerLeavesBeiDousUsedSatellites) {
  const QByteArray sekunde =
      "$GPGGA,191515.98,3645.868139,N,03124.632383,E,1,04,2.0,-99.4,M,32.0,M,,*79\r\n"
      "$GPRMC,191515.98,A,3645.868139,N,03124.632383,E,2.9,154.9,110922,3.6,E,A,V*4A\r\n"
      "$GPGSA,A,3,13,14,17,19,,,,,,,,,3.6,2.0,3.0,1*22\r\n"
      "$GNGSA,A,3,13,14,17,19,,,,,,,,,3.6,2.0,3.0,1*3C\r\n"
      "$GNGSA,A,3,78,88,87,68,,,,,,,,,3.6,2.0,3.0,2*38\r\n"
      "$GNGSA,A,3,,,,,,,,,,,,,3.6,2.0,3.0,3*37\r\n" +
      satz("PQGSA,A,3,05,09,,,,,,,,,,,3.6,2.0,3.0,4") + satz("PQGSA,A,3,,,,,,,,,,,,,3.6,2.0,3.0,5") +
      "$GLGSV,2,1,08,78,38,037,22,69,56,279,18,88,23,078,25,87,11,032,18,1*74\r\n"
      "$GLGSV,2,2,08,68,39,195,25,70,09,333,,79,53,314,,81,11,130,,1*76\r\n"
      "$PQGSV,4,1,15,02,20,116,,03,,,,05,34,137,,07,06,045,,0,4*58\r\n"
      "$PQGSV,4,2,15,09,16,119,,10,27,049,,16,07,123,,19,36,213,,0,4*6A\r\n"
      "$PQGSV,4,3,15,20,04,174,,21,04,324,,22,37,284,,27,27,087,,0,4*6B\r\n"
      "$PQGSV,4,4,15,28,08,040,,29,,,,30,21,144,,0,4*63\r\n"
      "$GAGSV,1,1,02,04,52,298,,09,03,322,,7*78\r\n"
      "$GPGSV,3,1,10,13,80,261,21,14,49,043,19,15,47,298,16,17,48,111,18,1*6D\r\n"
      "$GPGSV,3,2,10,19,34,153,20,30,33,085,23,05,15,232,,07,04,097,,1*6E\r\n"
      "$GPGSV,3,3,10,20,,,,24,12,293,,1*5A\r\n";
  // The GSA sentences come before the GSV ones: from the second second on they find satellites.
  auswerten(sekunde);
  for (int i = 0; i < 2; ++i) {
    for (const AuswertungsErgebnis& ergebnis : auswerten(sekunde)) {
      EXPECT_EQ(ergebnis.art, AuswertungsErgebnis::Art::Ausgewertet) << ergebnis.satz.toByteArray().constData();
    }
    const SatTabelle& tabelle = auswertung.satelliten;
    for (const int beidou : {5, 9}) {
      const Satellit* sat = tabelle.finde(SatTalker::GB, beidou);
      EXPECT_TRUE(sat && sat->genutzt) << "BeiDou " << beidou;
    }
    // 4 GPS, 4 GLONASS and 2 BeiDou satellites used.
    EXPECT_EQ(tabelle.genutzt(), 10);
  }
}

TEST_F(NmeaAuswertungTest, SatelliteLeavesViewAfterSixGsvWithoutIt) {
  eins(satz("GPGSV,1,1,01,07,45,180,30"));
  for (int i = 0; i < 5; ++i) {
    eins(satz("GPGSV,1,1,01,08,45,180,30"));
    EXPECT_TRUE(auswertung.satelliten.finde(SatTalker::GP, 7)->sichtbar) << i;
  }
  eins(satz("GPGSV,1,1,01,08,45,180,30"));
  EXPECT_FALSE(auswertung.satelliten.finde(SatTalker::GP, 7)->sichtbar);
  EXPECT_EQ(auswertung.zustand.SatsAnzeige, 1);
}

// One second of a receiver of four systems: GPS in four GSV, GLONASS and Galileo in three,
// BeiDou in two.
const QByteArray kVierSysteme =
    satz("GPGSV,4,1,16,05,01,047,,10,29,224,,13,22,062,23,15,40,094,,1") +
    satz("GPGSV,4,2,16,16,25,306,30,18,68,358,39,20,63,235,37,21,35,292,,1") +
    satz("GPGSV,4,3,16,23,58,225,,25,00,179,,26,33,265,35,27,07,316,,1") +
    satz("GPGSV,4,4,16,29,46,133,43,44,45,171,45,46,45,191,43,51,43,156,43,1") +
    satz("GLGSV,3,1,10,66,09,027,,67,56,054,40,68,55,168,44,69,08,194,21,1") +
    satz("GLGSV,3,2,10,73,13,282,27,74,10,318,13,81,09,110,16,82,51,077,39,1") +
    satz("GLGSV,3,3,10,83,52,346,29,84,05,307,,1") +
    satz("GAGSV,3,1,10,03,44,149,40,05,42,071,39,08,08,190,,09,06,034,,7") +
    satz("GAGSV,3,2,10,13,11,292,,15,56,322,39,21,10,318,,27,24,268,26,7") +
    satz("GAGSV,3,3,10,30,14,215,16,36,08,098,,7") +
    satz("GBGSV,2,1,07,04,01,262,,07,03,328,,27,78,059,44,28,29,115,34,1") +
    satz("GBGSV,2,2,07,30,37,312,36,32,45,196,44,33,20,043,27,1");

TEST_F(NmeaAuswertungTest, SatellitesInViewAreTheSumOfEverySystemsGroup) {
  std::vector<int> sichtbar;
  for (int sekunde = 0; sekunde < 3; ++sekunde) {
    puffer.append(kVierSysteme);
    puffer.append("$GP");
    while (auswertung.NMEA_Auswertung(puffer, schleife).art != AuswertungsErgebnis::Art::KeinSatz) {
      sichtbar.push_back(auswertung.zustand.SatsSichtbar);
      EXPECT_EQ(auswertung.zustand.AusfallZaehler, static_cast<int>((sichtbar.size() - 1) % 6 + 1));
    }
    puffer.clear();
  }
  ASSERT_EQ(sichtbar.size(), 36u);
  EXPECT_EQ(std::vector<int>(sichtbar.begin(), sichtbar.begin() + 12),
            (std::vector<int>{16, 16, 16, 16, 26, 26, 26, 36, 36, 36, 43, 43}));
  EXPECT_EQ(std::vector<int>(sichtbar.begin() + 12, sichtbar.end()), std::vector<int>(24, 43))
      << "the next seconds keep every system's count";
  int mitSignal = 0;
  for (const Satellit& sat : auswertung.satelliten.eintraege()) {
    EXPECT_TRUE(sat.sichtbar) << sat.nummer;
    mitSignal += sat.signal > 0 ? 1 : 0;
  }
  EXPECT_EQ(auswertung.satelliten.eintraege().size(), 43u);
  EXPECT_EQ(auswertung.zustand.SatsAnzeige, mitSignal);
}

TEST_F(NmeaAuswertungTest, GnsIsTakenAsGgaByAReceiverWithoutGga) {
  const QByteArray gns = satz("GNGNS,120213.000,5957.0062,N,01100.6429,E,ANN,11,1.3,168.9,39.5,,,V");
  eins(gns);
  EXPECT_EQ(auswertung.zustand.FixQualitaet, 1);
  EXPECT_NEAR(auswertung.fix.Breite, 59 + 57.0062 / 60, 1e-9);
  EXPECT_NEAR(auswertung.fix.Laenge, 11 + 0.6429 / 60, 1e-9);
  EXPECT_EQ(auswertung.zustand.SatsGenutzt, QByteArrayView("11"));
  EXPECT_DOUBLE_EQ(auswertung.zustand.HDOP, 1.3);
  EXPECT_DOUBLE_EQ(auswertung.zustand.HoeheRoh, 168.9);
  EXPECT_DOUBLE_EQ(auswertung.zustand.GeoidAbstand, 39.5);
  EXPECT_EQ(auswertung.fix.Hoehe, 169);
  EXPECT_TRUE(auswertung.zustand.GGAGesehen);
  EXPECT_EQ(auswertung.zustand.FixZeitText.toString(), "12:02:13");

  struct Fall {
    const char* modus;
    int qualitaet;
  };
  for (const Fall fall : {Fall{"NNN", 0}, Fall{"", 0}, Fall{"AD", 2}, Fall{"NR", 4}, Fall{"F", 5}, Fall{"E", 6}}) {
    eins(satz(("GNGNS,120214.000,5957.0062,N,01100.6429,E," + QByteArray(fall.modus) + ",11,1.3,168.9,39.5,,,V")
                  .constData()));
    EXPECT_EQ(auswertung.zustand.FixQualitaet, fall.qualitaet) << fall.modus;
  }

  // With GGA as well, GNS changes nothing.
  eins(kGga);
  const double breite = auswertung.fix.Breite;
  eins(gns);
  EXPECT_EQ(auswertung.fix.Breite, breite);
  EXPECT_FALSE(auswertung.zustand.GGAGesehen);
  auswertung.portGeoeffnet();
  eins(gns);
  EXPECT_NE(auswertung.fix.Breite, breite) << "a receiver on a new port may send GNS only";
}

TEST_F(NmeaAuswertungTest, TimeToFirstFixAndMidnightDuringTheWait) {
  clock.set(QDateTime(QDate(2024, 3, 5), QTime(23, 59)));
  auswertung.schleifeGestartet(false);
  eins(satz("GPGGA,225930,,,,,0,00,,,M,,M,,"));
  clock.set(QDateTime(QDate(2024, 3, 6), QTime(0, 1)));
  eins(satz("GPGGA,230100,,,,,0,00,,,M,,M,,"));
  EXPECT_NEAR(auswertung.fix.Zeit - auswertung.zustand.FixStartZeit, tage(0, 2, 0), 1e-9);
  clock.set(QDateTime(QDate(2024, 3, 6), QTime(0, 2)));
  const AuswertungsErgebnis ergebnis = eins(kGga);
  EXPECT_TRUE(ergebnis.ersterFix);
  EXPECT_NEAR(auswertung.zustand.ZeitBisFix, tage(0, 3, 0), 1e-9);
  EXPECT_FALSE(eins(kGga).ersterFix);
  // Losing the fix starts the wait again.
  eins(satz("GPGGA,230300,,,,,0,00,,,M,,M,,"));
  EXPECT_EQ(auswertung.zustand.ZeitBisFix, -1);
}

TEST_F(NmeaAuswertungTest, LongWaitWithoutSatellitesMarksTheCounter) {
  auswertung.schleifeGestartet(false);
  clock.advanceMs(3 * 60 * 1000 + 1000);
  eins(satz("GPGGA,120301,,,,,0,00,,,M,,M,,"));
  EXPECT_EQ(auswertung.zustand.ZeitGleichZaehler, 1000);
}

TEST_F(NmeaAuswertungTest, PlaybackMeasuresFromTheFirstSentenceTime) {
  schleife.wiedergabe = true;
  auswertung.schleifeGestartet(true);
  eins(satz("GPGGA,100000,,,,,0,00,,,M,,M,,"));
  EXPECT_NEAR(auswertung.zustand.FixStartZeit, tage(10, 0, 0), 1e-9);
  eins(satz("GPGGA,100042,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  EXPECT_NEAR(auswertung.fix.Zeit, tage(10, 0, 42), 1e-9);
  EXPECT_NEAR(auswertung.zustand.ZeitBisFix, tage(0, 0, 42), 1e-9);
}

TEST_F(NmeaAuswertungTest, DailyResetOncePerDay) {
  auswertung.einstellungen.resetTaeglich = true;
  auswertung.fix.Tageskm = 12;
  eins(kGga);
  EXPECT_EQ(auswertung.fix.Tageskm, 0);
  EXPECT_EQ(auswertung.einstellungen.letzterResetTag,
            QLocale::system().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
  EXPECT_EQ(hinweise, QStringList{"2|Reset"});
  auswertung.fix.Tageskm = 3;
  eins(kGga);
  EXPECT_EQ(auswertung.fix.Tageskm, 3);
  clock.set(QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
  eins(kGga);
  EXPECT_EQ(auswertung.fix.Tageskm, 0);
  EXPECT_EQ(hinweise.size(), 2);
}

TEST_F(NmeaAuswertungTest, LogEvaluationSkipsChecksumAndStopsBeforeThePosition) {
  schleife.logAuswertung = true;
  QByteArray falsch = kGga;
  falsch.replace("*47", "*00");
  EXPECT_EQ(eins(falsch).art, AuswertungsErgebnis::Art::Ausgewertet);
  EXPECT_EQ(auswertung.zustand.aktuell.BreiteText, QByteArrayView("4807.038"));
  EXPECT_EQ(auswertung.fix.Breite, 0);
}

}  // namespace
}  // namespace korvian
