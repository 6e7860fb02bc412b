#include "main/gps/loop/sentence_outputs.h"

#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/gps/testing/pty_reads.h"
#include "platform/serial/pty_port.h"
#include "tracks/testing/track_store_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace korvian {
namespace {

using testing::kSplitterCom;

// One run of the loop's outputs over a splitter port that is a real PTY, read through its
// master side, and a log in a folder of its own.
class AusgabeLauf {
 public:
  AusgabeLauf() {
    ausgaben.einstellungen.splitterAktiv = true;
    ausgaben.programmName = QStringLiteral("Korvian");
    ausgaben.hinweis = [this](const QString& text, int, bool, int) { hinweise.append(text); };
    ausgaben.titel = [this](const QString& text) { titel = text; };
    ausgaben.trackPunkt = [this](const TrackPointRecord& punkt) { punkte.append(punkt); };
    auswertung.schleifeGestartet(false);
  }
  ~AusgabeLauf() { comms.ComSchliessen(ports.SplitterPort); }

  // False with `fehler` set when the splitter PTY could not be made.
  bool splitterAnlegen(QString* fehler) {
    splitter = PtyEndpunkt::anlegen(tabelle.virtuellerPortPfad(kSplitterCom), fehler);
    if (!splitter) return false;
    testing::nichtBlockierend(splitter->master());
    ports.SplitterPort.PortNr = kSplitterCom;
    comms.ComOeffnen(ports.SplitterPort);
    return ports.SplitterPort.Offen;
  }

  // Feeds `daten` in port-sized chunks and runs the outputs after every sentence taken.
  void einspeisen(const QByteArray& daten) {
    const QByteArray mitEnde = daten + "$";
    for (qsizetype ab = 0; ab < mitEnde.size(); ab += W32Comms::kBlockGroesse) {
      puffer.append(QByteArrayView(mitEnde).sliced(
          ab, std::min(W32Comms::kBlockGroesse, mitEnde.size() - ab)));
      puffer.begrenzen();
      for (;;) {
        const AuswertungsErgebnis ergebnis = auswertung.NMEA_Auswertung(puffer, schleife);
        if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) break;
        if (ergebnis.pruefsummeStimmt) genommen.append(ergebnis.satz.toByteArray());
        ausgaben.nachSatz(ergebnis, auswertung, lage);
        splitterLesen();
      }
    }
  }

  QByteArray logInhalt() const {
    QFile datei(logPfad());
    return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
  }
  QString logPfad() const { return ordner.filePath(QStringLiteral("aufnahme.log")); }

  QTemporaryDir ordner;
  ComPortTabelle tabelle{ordner.filePath(QStringLiteral("VirtualPort"))};
  W32Comms comms{tabelle};
  GpsPorts ports;
  ManualClock clock{QDateTime(QDate(2024, 1, 1), QTime(12, 0))};
  UnavailableClockSetter setter;
  ClockShift zeit{clock, setter};
  NmeaAuswertung auswertung{zeit};
  NmeaPuffer puffer;
  GpsSchleifenZustand schleife{.gpsAktiv = true};
  SatzAusgabeLage lage{.pcJetzt = QDateTime(QDate(2024, 1, 1), QTime(12, 0))};
  SatzAusgaben ausgaben{comms, ports, zeit};
  std::unique_ptr<PtyEndpunkt> splitter;
  QList<QByteArray> genommen;
  QByteArray splitterDaten;
  QStringList hinweise;
  QString titel;
  QList<TrackPointRecord> punkte;

 private:
  void splitterLesen() {
    if (splitter) splitterDaten += testing::masterLeeren(splitter->master());
  }
};

// A capture's bytes without its comment head.
QByteArray ohneKommentare(const QString& pfad) {
  QFile datei(pfad);
  if (!datei.open(QIODevice::ReadOnly)) return {};
  QByteArray daten;
  for (const QByteArray& zeile : datei.readAll().split('\n')) {
    if (!zeile.startsWith('#')) daten += zeile + '\n';
  }
  return daten;
}

QList<QByteArray> zeilen(const QByteArray& daten) {
  QList<QByteArray> ergebnis;
  for (QByteArray zeile : daten.split('\n')) {
    while (zeile.endsWith('\r')) zeile.chop(1);
    ergebnis.append(zeile);
  }
  return ergebnis;
}

// Every capture: the log holds each sentence taken that passed its checksum, in order, and
// nothing else; the splitter gets the same lines ended CR LF LF; every line of any talker
// under 100 characters with a right checksum is among them.
TEST(SatzAusgabenAufnahmen, EveryCaptureIsLoggedAndForwardedLineByLine) {
  testing::coreApplication();
  const QStringList aufnahmen =
      QDir(testing::sharedDataPath(QStringLiteral("nmea"))).entryList({"*.log"}, QDir::Files);
  ASSERT_GT(aufnahmen.size(), 10);
  for (const QString& name : aufnahmen) {
    SCOPED_TRACE(name.toStdString());
    const QString pfad = testing::sharedDataPath(QStringLiteral("nmea/") + name);
    AusgabeLauf lauf;
    QString fehler;
    ASSERT_TRUE(lauf.splitterAnlegen(&fehler)) << fehler.toStdString();
    ASSERT_TRUE(lauf.ausgaben.log.oeffnen(lauf.logPfad()));
    const QByteArray daten = ohneKommentare(pfad);
    lauf.einspeisen(daten);
    lauf.ausgaben.log.schliessen();

    QByteArray erwartetLog;
    QByteArray erwartetSplitter;
    for (const QByteArray& satz : lauf.genommen) {
      erwartetLog += satz.trimmed() + "\r\n";
      erwartetSplitter += satz + "\r\n\n";
    }
    EXPECT_EQ(lauf.logInhalt(), erwartetLog);
    EXPECT_EQ(lauf.splitterDaten, erwartetSplitter);
    EXPECT_TRUE(lauf.hinweise.isEmpty());

    qsizetype gefunden = 0;
    for (const QByteArray& zeile : zeilen(daten)) {
      if (!zeile.startsWith('$') || zeile.size() >= kMaxSatzLaenge ||
          zeile.count('$') != 1 || zeile.contains('?') ||
          !SystemAPI::nmeaChecksumMatches(zeile)) {
        continue;
      }
      const qsizetype stelle = lauf.genommen.indexOf(zeile, gefunden);
      EXPECT_GE(stelle, 0) << zeile.toStdString();
      if (stelle >= 0) gefunden = stelle + 1;
    }
  }
}

// A capture evaluated once more with check 216: only GGA and VTG reach the splitter; a receiver
// without VTG gets one built from each RMC.
TEST(SatzAusgabenAufnahmen, OnlyGgaAndVtgWithABuiltVtgPerRmc) {
  testing::coreApplication();
  for (const char* name : {"bu353s4.log", "ublox-zed-f9p-nmea.log"}) {
    SCOPED_TRACE(name);
    AusgabeLauf lauf;
    QString fehler;
    ASSERT_TRUE(lauf.splitterAnlegen(&fehler)) << fehler.toStdString();
    lauf.ausgaben.einstellungen.nurGgaVtg = true;
    const QByteArray daten =
        ohneKommentare(testing::sharedDataPath(QStringLiteral("nmea/") + name));
    ASSERT_FALSE(daten.isEmpty());
    lauf.einspeisen(daten);
    int gga = 0, vtg = 0, rmc = 0, gebaut = 0;
    for (const QByteArray& satz : lauf.genommen) {
      gga += satz.mid(3, 3) == "GGA";
      vtg += satz.mid(3, 3) == "VTG";
      rmc += satz.mid(3, 3) == "RMC";
    }
    for (const QByteArray& zeile : lauf.splitterDaten.split('\n')) {
      if (zeile.isEmpty()) continue;
      ASSERT_TRUE(zeile.contains("GGA") || zeile.contains("VTG")) << zeile.toStdString();
      gebaut += zeile.startsWith("$GPVTG,") && zeile.contains(",K,D*");
    }
    EXPECT_GT(gga, 0);
    // With VTG from the receiver only an RMC before its first VTG gets one built.
    if (vtg == 0) {
      EXPECT_EQ(gebaut, rmc);
    } else {
      EXPECT_LE(gebaut, 1);
    }
  }
}

TEST(SatzAusgabenLog, TitleCountsKilobytesThenMegabytes) {
  EXPECT_EQ(logTitel("K", "/x.log", 2000 * 1024 + 1023), "K - Log: /x.log - 2000 KB");
  EXPECT_EQ(logTitel("K", "/x.log", 2001 * 1024), "K - Log: /x.log - 1.95 MB");
  EXPECT_EQ(logTitel("K", "/x.log", 0), "K - Log: /x.log - 0 KB");
}

// Sentences of a short drive: a fix, then standing, then moving.
const QByteArray kFahrt =
    "$GPGGA,120000.00,5000.0000,N,00800.0000,E,0,00,99.0,100.0,M,47.0,M,,*6A\r\n"
    "$GPRMC,120001.00,A,5000.0000,N,00800.0000,E,0.0,90.0,010124,,,A*6C\r\n"
    "$GPGGA,120001.00,5000.0000,N,00800.0000,E,1,08,1.0,100.0,M,47.0,M,,*6A\r\n"
    "$GPRMC,120002.00,A,5000.0100,N,00800.0000,E,20.0,0.0,010124,,,A*6C\r\n"
    "$GPGGA,120002.00,5000.0100,N,00800.0000,E,1,08,1.0,100.0,M,47.0,M,,*6A\r\n";

QByteArray mitPruefsummen(const QByteArray& text) {
  QByteArray ergebnis;
  for (const QByteArray& zeile : text.split('\n')) {
    if (zeile.isEmpty()) continue;
    ergebnis += SystemAPI::nmeaSentence(zeile.left(zeile.indexOf('*')));
  }
  return ergebnis;
}

TEST(SatzAusgabenLog, FiltersRecordsAndAFailedWriteStopsRecordingWithANotice) {
  testing::coreApplication();
  {
    AusgabeLauf lauf;
    lauf.ausgaben.einstellungen.logNurMitFix = true;
    lauf.ausgaben.TMCLogPuffer = " ?0123456789? ";
    ASSERT_TRUE(lauf.ausgaben.log.oeffnen(lauf.logPfad()));
    lauf.einspeisen(mitPruefsummen(kFahrt));
    const QList<QByteArray> geschrieben = zeilen(lauf.logInhalt());
    // The first GGA has no fix; the records ride on the first line written.
    ASSERT_EQ(geschrieben.size(), 5) << lauf.logInhalt().toStdString();
    EXPECT_TRUE(geschrieben[0].startsWith("?0123456789?$GPRMC,120001"));
    EXPECT_TRUE(lauf.ausgaben.TMCLogPuffer.isEmpty());
    EXPECT_TRUE(lauf.titel.startsWith("Korvian - Log: " + lauf.logPfad() + " - 0 KB"));
  }
  {
    AusgabeLauf lauf;
    lauf.ausgaben.einstellungen.logOhneStillstand = true;
    ASSERT_TRUE(lauf.ausgaben.log.oeffnen(lauf.logPfad()));
    lauf.einspeisen(mitPruefsummen(kFahrt));
    // Only the moving part of the drive is written.
    EXPECT_FALSE(lauf.logInhalt().contains("120000.00"));
    EXPECT_FALSE(lauf.logInhalt().contains("120001.00"));
    EXPECT_TRUE(lauf.logInhalt().contains("$GPGGA,120002.00")) << lauf.logInhalt().toStdString();
  }
  {
    AusgabeLauf lauf;
    ASSERT_TRUE(lauf.ausgaben.log.oeffnen(QStringLiteral("/dev/full")));
    lauf.einspeisen(mitPruefsummen(kFahrt));
    EXPECT_FALSE(lauf.ausgaben.log.offen());
    EXPECT_EQ(lauf.hinweise, QStringList{"Error Record LOG-File"});
  }
}

TEST(SatzAusgabenTrack, EveryFixBecomesATrackPointWithDateAndTime) {
  testing::coreApplication();
  AusgabeLauf lauf;
  lauf.ausgaben.einstellungen.tracking = true;
  lauf.lage.pcJetzt = QDateTime(QDate(2024, 1, 1), QTime(23, 59, 0));
  lauf.einspeisen(mitPruefsummen(QByteArray(kFahrt).replace("12000", "00000")));
  ASSERT_EQ(lauf.punkte.size(), 4);
  EXPECT_EQ(lauf.punkte[0]->Zeit(), QDateTime(QDate(2024, 1, 2), QTime(0, 0, 1)));
  EXPECT_EQ(lauf.punkte[3]->Zeit(), QDateTime(QDate(2024, 1, 2), QTime(0, 0, 2)));
  EXPECT_FLOAT_EQ(lauf.punkte[3]->Y(), 50.0001667f);
  EXPECT_FLOAT_EQ(lauf.punkte[3]->X(), 8.0f);
  EXPECT_EQ(lauf.punkte[3]->Sats(), 8);
}

TEST(SatzAusgabenWeiterleitung, RecordsFollowTheNextGgaOnTheSplitter) {
  testing::coreApplication();
  AusgabeLauf lauf;
  QString fehler;
  ASSERT_TRUE(lauf.splitterAnlegen(&fehler)) << fehler.toStdString();
  lauf.ausgaben.einstellungen.tmcAnSplitter = true;
  lauf.ausgaben.TMCEmulPuffer = "?abcdefgh?";
  lauf.einspeisen(mitPruefsummen(kFahrt.left(kFahrt.indexOf("$GPGGA,120001"))));
  const QList<QByteArray> zeilenAmSplitter = lauf.splitterDaten.split('\n');
  ASSERT_GE(zeilenAmSplitter.size(), 3);
  EXPECT_TRUE(zeilenAmSplitter[0].startsWith("$GPGGA"));
  EXPECT_TRUE(zeilenAmSplitter[2].startsWith("?abcdefgh?$GPRMC,120001"));
  EXPECT_TRUE(lauf.ausgaben.TMCEmulPuffer.isEmpty());
}

// A capture with tracking on, into a track store in a folder of its own that records every fix:
// the stored track holds each fix of the capture with its date and time.
class SatzAusgabenTrackStore : public testing::TrackStoreTest {};

TEST_F(SatzAusgabenTrackStore, EveryFixOfACaptureIsStoredWithDateAndTime) {
  testing::coreApplication();
  auto store = makeStore();
  store->TrackDatabase(true);
  AusgabeLauf lauf;
  lauf.ausgaben.einstellungen.tracking = true;
  QList<QDateTime> zeiten;
  lauf.ausgaben.trackPunkt = [&](const TrackPointRecord& punkt) {
    zeiten.append(punkt->Zeit());
    store->SetTrackPoint(punkt);
  };
  // The capture was made on 31 December 2014 from 03:07 (UTC, as the evaluation shows it).
  lauf.lage.pcJetzt = QDateTime(QDate(2014, 12, 31), QTime(3, 10));
  lauf.einspeisen(ohneKommentare(testing::sharedDataPath(QStringLiteral("nmea/bu353s4.log"))));
  store->SaveTrackPoints(true);
  ASSERT_GT(zeiten.size(), 10);
  EXPECT_EQ(zeiten.first(), QDateTime(QDate(2014, 12, 31), QTime(3, 7, 19)));

  TrackPoint gelesen(clock_);
  gelesen.setAktDir(programFolder());
  gelesen.setReadOnly(true);
  gelesen.TrackDatabase(true);
  ASSERT_TRUE(gelesen.LoadTrackPoints(QStringLiteral("2014-12-31"), 0, 25000))
      << gelesen.LastError().toStdString();
  ASSERT_EQ(gelesen.Count(), zeiten.size());
  // The store keeps the local wall-clock time of each fix.
  const QString muster = QStringLiteral("yyyy-MM-dd hh:mm:ss");
  for (qint32 i = 1; i <= gelesen.Count(); ++i) {
    EXPECT_EQ(gelesen.Item(i)->Zeit().toString(muster), zeiten[i - 1].toString(muster)) << i;
  }
}

}  // namespace
}  // namespace korvian
