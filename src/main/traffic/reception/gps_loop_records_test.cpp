// Receiver records of the RDS captures in a GPS receiver's stream: the loop cuts them out for
// the decoding in order while it takes every sentence, and a log recorded with them plays them
// back the same. Also the station table the loop's station search works on.
#include "common/run/clock.h"
#include "main/gps/loop/gps_loop_control.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/gps/testing/loop_bench.h"
#include "main/traffic/reception/gps_station_table.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/testing/tmc_capture_replay.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

constexpr int kRecordsJeAufnahme = 400;
constexpr qsizetype kStueck = 97;

// The loop with its outputs, fed straight into the receive buffer.
struct RecordSchleife : testing::LoopPruefstand {
  RecordSchleife(QList<QByteArray>& records, QByteArrayList& saetze)
      : LoopPruefstand(QDateTime(QDate(2019, 5, 4), QTime(15, 0))) {
    loop.fenster.tmcAuswerten = [&records](const QByteArray& r) { records << r; };
    loop.fenster.satzAnzeigen = [&saetze](const AuswertungsErgebnis& e) { saetze << e.satz.toByteArray(); };
    loop.fenster.frage = [](const QString&, const QString&) { return false; };
    loop.einstellungen.tmcMitAufzeichnen = true;
    timer.setInterval(GpsLoopControl::kLiveMs);
  }
  void aufruf() {
    clock.advanceMs(timer.interval());
    loop.NMEA_Auswertung();
  }
};

QByteArray satz(int n) {
  const QByteArray zeit = QByteArray::number(150000 + n % 60 + (n / 60) * 100);
  return SystemAPI::nmeaSentence("$GPGGA," + zeit + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
}

TEST(GpsLoopRecords, CaptureRecordsReachTheDecodingInOrderLiveAndFromTheLog) {
  for (const char* name : {"D220_-_2019-05-04_15-16-49.spy", "D311_-_2019-05-04_15-05-13.spy",
                           "D312_-_2019-05-04_15-21-32.spy"}) {
    SCOPED_TRACE(name);
    QList<QByteArray> erwartet;
    for (const testing::CaptureSatz& c : testing::captureLesen(QString::fromLatin1(name))) {
      if (erwartet.size() < kRecordsJeAufnahme) erwartet << c.satz;
    }
    ASSERT_EQ(erwartet.size(), kRecordsJeAufnahme);
    // Every record after a sentence, every other one inside the next sentence.
    QByteArray strom;
    QByteArrayList saetzeErwartet;
    for (int i = 0; i < erwartet.size(); ++i) {
      const QByteArray s = satz(i);
      saetzeErwartet << s.chopped(2);
      strom += i % 2 == 0 ? erwartet[i] + s : s.left(20) + erwartet[i] + s.mid(20);
    }
    strom += satz(erwartet.size());
    saetzeErwartet << satz(erwartet.size()).chopped(2);

    QList<QByteArray> live;
    QByteArrayList saetze;
    RecordSchleife schleife(live, saetze);
    const QString logPfad = schleife.ordner.filePath("records.log");
    ASSERT_TRUE(schleife.ausgaben.log.oeffnen(logPfad));
    for (qsizetype ab = 0; ab < strom.size(); ab += kStueck) {
      schleife.puffer.append(QByteArrayView(strom).sliced(ab, std::min(kStueck, strom.size() - ab)));
      schleife.aufruf();
    }
    schleife.aufruf();
    schleife.ausgaben.log.schliessen();
    EXPECT_EQ(live, erwartet);
    EXPECT_EQ(saetze, saetzeErwartet);

    // Played back from the log: the same records, except those with byte 26, which the log
    // leaves out.
    QList<QByteArray> gespielt;
    QByteArrayList nochmal;
    RecordSchleife wiedergabe(gespielt, nochmal);
    NmeaLogZeilen zeilen;
    ASSERT_TRUE(zeilen.oeffnen(logPfad));
    LogWiedergabe takt(zeilen);
    wiedergabe.loop.wiedergabe = &takt;
    wiedergabe.loop.WiedergabeFaktor = 0;
    for (int n = 0; n < 10000 && !takt.amEnde(); ++n) wiedergabe.aufruf();
    wiedergabe.aufruf();
    QList<QByteArray> geloggt;
    for (const QByteArray& r : erwartet) {
      if (!r.contains('\x1A')) geloggt << r;
    }
    EXPECT_EQ(gespielt, geloggt);
    EXPECT_EQ(nochmal, saetzeErwartet);
  }
}

TEST(VerkehrsSenderTabelle, ExchangeAndSearchStartWorkOnTheTrafficState) {
  VerkehrsZustand zustand;
  QStringList aufrufe;
  VerkehrsSenderTabelle tabelle(zustand, [&](const QByteArray& text, int eingabe) {
    aufrufe << QString::fromLatin1(text) + QString::number(eingabe);
  });
  zustand.SenderTabelle[1].frequenz = 950;
  zustand.SenderTabelle[1].umlaufZaehler = 7;
  zustand.SenderTabelle[2].frequenz = 1012;
  zustand.SenderTabelle[2].name = "ANTENNE ";
  zustand.SenderTabelle[2].piText = "D312";
  zustand.SenderTabelle[2].radiotext = "news";
  tabelle.tauschen(1, 2);
  EXPECT_EQ(tabelle.frequenz(1), 1012);
  EXPECT_EQ(tabelle.frequenz(2), 950);
  EXPECT_EQ(zustand.SenderTabelle[2].umlaufZaehler, 0);
  EXPECT_TRUE(tabelle.piBekannt(1));
  tabelle.suchAnfang(1);
  EXPECT_FALSE(tabelle.piBekannt(1));
  EXPECT_EQ(zustand.SenderTabelle[1].name, "________");
  EXPECT_TRUE(zustand.SenderTabelle[1].radiotext.isEmpty());
  EXPECT_EQ(tabelle.frequenz(1), 1012);
  tabelle.TMC_Auswerten("Search", 2);
  EXPECT_EQ(aufrufe, QStringList{"Search2"});
}

// What the connection sets up when the port opens: playback empties the table and starts at
// 87.5 MHz; a table never tuned is built from the stored frequencies; otherwise the chosen
// station's frequency is tuned again.
TEST(VerkehrsSenderEinrichtung, PlaybackNewTableAndTheChosenStation) {
  VerkehrsZustand zustand;
  MeldungsListe liste;
  VerkehrsSenderTabelle tabelle(zustand, {});
  ManualClock uhr{QDateTime(QDate(2019, 5, 4), QTime(15, 0))};
  TmcSenderSuche suche(tabelle, uhr);
  VerkehrsSenderEinrichtung einrichtung(zustand, liste, suche);

  EXPECT_TRUE(einrichtung.tabelleNeuNoetig());  // station 1 never tuned
  einrichtung.tabelleNeu({87.5, 101.3, 0, 94.7});
  EXPECT_EQ(zustand.SenderNr, 0);
  EXPECT_EQ(zustand.TMCSuchRunde, 1);
  const int frequenzen[] = {875, 1013, 0, 947};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(zustand.SenderTabelle[n].frequenz, frequenzen[n - 1]);
    EXPECT_EQ(zustand.SenderTabelle[n].abstimmung, -5);
    EXPECT_EQ(zustand.SenderTabelle[n].name, "________");
  }
  EXPECT_TRUE(einrichtung.tabelleNeuNoetig());  // no station chosen yet
  zustand.SenderNr = 2;
  EXPECT_FALSE(einrichtung.tabelleNeuNoetig());
  EXPECT_DOUBLE_EQ(einrichtung.gewaehlteFrequenz(), 101.3);
  einrichtung.empfaengerZeit(1234);
  EXPECT_EQ(suche.TMCSchrittZeit, 1234);

  for (int n = 0; n < 3; ++n) liste[liste.eintragAnhaengen()].Location = 100 + n;
  zustand.SenderTabelle[1].name = "BAYERN 1";
  einrichtung.fuerWiedergabe();
  EXPECT_EQ(liste.MeldungsAnzahl(), 0);
  EXPECT_EQ(zustand.SenderNr, 1);
  EXPECT_EQ(zustand.SenderTabelle[1].frequenz, 875);
  EXPECT_EQ(zustand.SenderTabelle[1].abstimmung, 0);
  EXPECT_EQ(zustand.SenderTabelle[1].name, "________");
  EXPECT_TRUE(einrichtung.tabelleNeuNoetig());
}

}  // namespace
}  // namespace korvian
