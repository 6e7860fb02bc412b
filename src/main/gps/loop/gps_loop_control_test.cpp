/*
 * Drives `NMEA_Auswertung` by hand, one call per simulated timer tick, and checks what it did
 * through recorded text events. The fixture fills the window callbacks with recorders that add to
 * `ereignisse`, `genommen` or `records`, so a test can compare whole lists and with them the order
 * of the steps. Time moves by advancing the bench's clock, in `tick`, in the pause callback or in
 * the test itself. A test sets ports, step or counters first, then puts bytes into `puffer` and
 * ticks. Tests with several cases reuse one fixture, so each case must set again what the one
 * before it changed.
 */
#include "main/gps/loop/gps_loop_control.h"

#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "common/vb/vb_dates.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/gps/testing/loop_bench.h"


#include <gtest/gtest.h>

#include <map>

namespace korvian {
namespace {

// The expected events spell this port as "COM3", so a new number here needs those strings changed
// as well.
constexpr int kControlledGpsCom = 3;

// The finished sentence ends in CR LF. Sentences the loop took come without these two bytes, hence
// the `chopped(2)` in the expectations.
QByteArray satz(const char* body) { return SystemAPI::nmeaSentence("$" + QByteArray(body)); }

const QByteArray kGga = satz("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");

// Reports every write as done and keeps the ramps, so a test can check both how often the loop
// wrote and what.
class FakeGamma : public DisplayGamma {
 public:
  bool available() const override { return true; }
  bool writeRamp(const GammaRamp& ramp) override {
    ramps.push_back(ramp);
    return true;
  }
  std::vector<GammaRamp> ramps;
};

class GpsLoopControlTest : public ::testing::Test, protected testing::LoopPruefstand {
 protected:
  GpsLoopControlTest() : LoopPruefstand(QDateTime(QDate(2024, 6, 1), QTime(12, 0))) {
    testing::coreApplication();
    ports.GPSPort.PortNr = kControlledGpsCom;
    ports.GPSPort.Offen = true;
    ports.VirtPort.PortNr = 20;
    ports.TMCPort.PortNr = 5;
    ausgaben.VirtPortNr = 20;
    ports.VirtPort.Offen = true;
    // The tests read this timer for its interval and for whether it still runs; the calls
    // themselves come from `tick`.
    timer.setInterval(150);
    timer.start();
    auto& f = loop.fenster;
    // Message texts become their numbers, so expectations don't depend on wording: number 110
    // filled with "12" reads "M110(12)", without a filling "M110".
    f.meldungsText = [](int n, const QString& s1) {
      return s1.isEmpty() ? QStringLiteral("M%1").arg(n) : QStringLiteral("M%1(%2)").arg(n).arg(s1);
    };
    f.hinweis = [this](const QString& text, int kategorie, bool, int) {
      ereignisse << QStringLiteral("notice %1 %2").arg(text).arg(kategorie);
    };
    f.meldung = [this](const QString& text, const QString& titel) {
      ereignisse << QStringLiteral("box %1 %2").arg(text, titel);
    };
    f.frage = [this](const QString& text, const QString&) {
      ereignisse << QStringLiteral("question %1").arg(text);
      return antwortJa;
    };
    // Calls `NMEA_Auswertung` again from inside the waiting call, as a running timer would; the
    // loop has to turn these nested calls away. Steps are whole ones of 150 ms, so a pause of 4000
    // ms takes 27 of them and moves the clock by 4050 ms.
    f.pause = [this](int ms) {
      ereignisse << QStringLiteral("pause %1").arg(ms);
      // The timers tick on while the loop waits.
      for (int t = 0; t < ms; t += 150) {
        clock.advanceMs(150);
        // The hook comes before the nested call, so a sentence it appends is already in the buffer
        // when that call could wrongly take it.
        if (waehrendPause) waehrendPause();
        loop.NMEA_Auswertung();
      }
    };
    f.ausfallAnzeigen = [this] { ereignisse << QStringLiteral("no GPS shown"); };
    f.satzAnzeigen = [this](const AuswertungsErgebnis& e) { genommen << e.satz.toByteArray(); };
    f.zeigerZeichnen = [this] { ++zeichnungen; };
    f.rohdatenVoranstellen = [this](const QString& t) { ereignisse << QStringLiteral("raw ") + t.trimmed(); };
    f.logPfadSetzen = [this](const QString& p) { ereignisse << QStringLiteral("log path ") + p; };
    f.tmcAuswerten = [this](const QByteArray& r) { records << r; };
    f.wiedergabeSchliessen = [this] { ereignisse << QStringLiteral("playback closed"); };
    loop.gamma = &gamma;
  }

  // One tick of the timer: the clock moves on by its interval.
  void tick() {
    // The interval is read afresh for each tick, so a change the loop made in one call sets the
    // length of the next step.
    clock.advanceMs(timer.interval());
    loop.NMEA_Auswertung();
  }
  // Ticks until `n` outage ticks passed (the ladder's interval is 500 ms); returns the events
  // by outage tick.
  std::map<int, QStringList> ausfallTicks(int n) {
    std::map<int, QStringList> nachTick;
    int ausfall = 0;
    // Ten simulated minutes end the search when the counter stops moving before `n` is reached.
    const qint64 bis = clock.tickMs() + 600000;
    while (ausfall < n && clock.tickMs() < bis) {
      ereignisse.clear();
      const int zaehler = auswertung.zustand.AusfallZaehler;
      tick();
      // An event counts too, so a step that leaves the counter at its old value is still numbered.
      // Ticks that change nothing and report nothing, such as those before the time-out, are
      // passed over.
      if (auswertung.zustand.AusfallZaehler != zaehler || !ereignisse.isEmpty()) ++ausfall;
      if (!ereignisse.isEmpty()) nachTick[ausfall] = ereignisse;
      // A stopped timer would bring no more calls. The check comes after the events are stored, so
      // those of the stopping tick are kept.
      if (!timer.isActive()) break;
    }
    return nachTick;
  }
  // The receiver sends a GGA a second for `sekunden` seconds.
  void empfangen(int sekunden) {
    // At the live interval the inner loop makes 7 ticks (0, 150 up to 900), so one "second" is
    // really 1050 ms.
    for (int s = 0; s < sekunden; ++s) {
      puffer.append(kGga);
      for (int t = 0; t < 1000; t += 150) tick();
    }
  }

  QList<QByteArray> genommen;
  QList<QByteArray> records;
  int zeichnungen = 0;
  bool antwortJa = true;
  // Runs at every 150 ms step of a pause; left empty, a pause just ticks.
  std::function<void()> waehrendPause;
  FakeGamma gamma;
};

// Walks the time-out ladder to its last step for both endings: stopping with a message box, or
// going back to the port search. The tick numbers are counted by `ausfallTicks`, starting at 1.
TEST_F(GpsLoopControlTest, LadderResetsClosesReopensAndStops) {
  struct Fall {
    const char* name;
    bool check249;
    bool check200;
  };
  for (const Fall fall : {Fall{"stop", false, true}, Fall{"search again", true, false}}) {
    SCOPED_TRACE(fall.name);
    loop.einstellungen.fehlerhinweiseUeberspringen = fall.check249;
    loop.einstellungen.portAutomatischSuchen = fall.check200;
    // The "stop" case ends with reception off, port number 0 and the timer stopped, so all of this
    // is set up again for the second case.
    GPSAktiv = true;
    GPSPortNr = kControlledGpsCom;
    ports.GPSPort.Offen = true;
    ports.VirtPort.Offen = true;
    auswertung.zustand.AusfallZaehler = 0;
    // Without a fresh time here the silence of the previous case would count as an outage before
    // the first sentence arrives.
    loop.VorigeDatenZeit = clock.tickMs();
    timer.start(150);
    empfangen(3);
    ASSERT_EQ(genommen.size(), 3);
    genommen.clear();
    const std::map<int, QStringList> ladder = ausfallTicks(21);
    EXPECT_EQ(ladder.at(7), QStringList{"no GPS shown"});
    EXPECT_EQ(ladder.at(9), (QStringList{"close COM3", "notice M6 3", "close COM20"}));
    EXPECT_EQ(ladder.at(14), (QStringList{"notice M8 2", "open COM3", "open COM20"}));
    // Four entries are ticks 7, 9, 14 and 21, so no other tick may report anything.
    EXPECT_EQ(ladder.size(), 4u) << ladder.rbegin()->second.join(", ").toStdString();
    if (fall.check249) {
      EXPECT_EQ(ladder.at(21), (QStringList{"close COM3", "NMEA_INIT"}));
      EXPECT_EQ(GPSPortNr, 0);
      EXPECT_TRUE(GPSAktiv);
      // The next round starts 5 s later with the counter at 1.
      const std::map<int, QStringList> zweite = ausfallTicks(20);
      // Starting at 1 instead of 0 brings the steps one tick forward: 7 becomes 6 and 21 becomes
      // 20.
      EXPECT_EQ(zweite.at(6), QStringList{"no GPS shown"});
      EXPECT_EQ(zweite.at(20), (QStringList{"close COM3", "NMEA_INIT"}));
    } else {
      EXPECT_EQ(ladder.at(21), (QStringList{"MGPS_Click(2)", "box M104 M103", "close COM3"}));
      EXPECT_EQ(GPSPortNr, 0);
      EXPECT_FALSE(GPSAktiv);
      EXPECT_FALSE(timer.isActive());
    }
  }
}

TEST_F(GpsLoopControlTest, LadderOfTheLocationServiceNeverClosesOrStops) {
  GPSPortNr = 49;
  ports.GPSPort.Offen = false;
  empfangen(2);
  // Not even "no GPS shown" may appear, which the COM port gets at tick 7.
  EXPECT_TRUE(ausfallTicks(200).empty());
  EXPECT_TRUE(GPSAktiv);
  EXPECT_TRUE(ports.VirtPort.Offen);
  EXPECT_LE(auswertung.zustand.AusfallZaehler, 8);
}

TEST_F(GpsLoopControlTest, FirstSentenceAfterAnOutageIsAnnouncedAndSetsTheLiveInterval) {
  empfangen(1);
  // Three ticks stay below the first visible ladder step at 7, so the notice must come from the
  // return of the sentences alone.
  ausfallTicks(3);
  ereignisse.clear();
  puffer.append(kGga);
  tick();
  EXPECT_EQ(ereignisse, QStringList{"notice M9 2"});
  EXPECT_EQ(timer.interval(), 150);
}

TEST_F(GpsLoopControlTest, StandbyRunsTheLongOutageAndReopensThePorts) {
  loop.einstellungen.automatischNeueDatei = true;
  loop.einstellungen.logPfad = ordner.filePath("20240601_1100.log");
  // A brightness other than neutral, so that the reset to the identity ramp, state 0 and factor -1
  // can be seen.
  GammaStand = 2;
  empfangen(2);
  // Suspend: the window procedure closes the ports and sets the standby interval.
  ports.GPSPort.Offen = false;
  ports.VirtPort.Offen = false;
  // This interval is how the loop is brought to the long outage; the hour added next only moves
  // the time of day.
  timer.setInterval(GpsLoopControl::kStandbyMs);
  clock.advanceMs(3600 * 1000);
  ereignisse.clear();
  tick();
  // What was received before the standby goes first (the counter skips the outage display).
  EXPECT_EQ(ereignisse.mid(0, 4), (QStringList{"no GPS shown", "raw M0", "pause 4000", "pause 3000"}));
  ASSERT_EQ(gamma.ramps.size(), 1u);
  EXPECT_EQ(gamma.ramps[0], identityGammaRamp());
  EXPECT_EQ(GammaStand, 0);
  EXPECT_EQ(GammaFaktor, -1);
  // The name holds hours and minutes: from noon plus the hour of standby it becomes
  // 20240601_1300.log. The waits of a few seconds don't change it.
  const QString neu = ordner.filePath(clock.now().toString("yyyyMMdd_HHmm") + ".log");
  EXPECT_TRUE(ereignisse.contains("log path " + neu)) << ereignisse.join(", ").toStdString();
  // Equal only if the driving time starts again after the waits; set before the 3000 ms pause it
  // would lie behind the clock.
  EXPECT_EQ(FahrzeitStart, toDateSerial(clock.now()));
  EXPECT_EQ(auswertung.zustand.AusfallZaehler, 10);
  // Counter 13 reopens the ports three ticks later.
  std::map<int, QStringList> danach = ausfallTicks(4);
  EXPECT_EQ(danach.at(4), (QStringList{"notice M8 2", "open COM3", "open COM20"}));
}

TEST_F(GpsLoopControlTest, NoSecondEvaluationStartsWhileACallWaits) {
  GammaStand = -2;
  loop.einstellungen.tmcEmpfaenger = true;
  empfangen(1);
  timer.setInterval(GpsLoopControl::kStandbyMs);
  // Sentences arrive and the timer ticks while the long outage waits 4000, 3000 and 1500 ms.
  genommen.clear();
  int gewartet = 0;
  waehrendPause = [&] {
    puffer.append(kGga);
    // Each nested call finds at least one complete sentence waiting and must leave it there.
    EXPECT_TRUE(genommen.isEmpty()) << gewartet;
    ++gewartet;
  };
  tick();
  // The three waits give 27, 20 and 10 steps, 57 together; fewer would mean a wait was left out.
  EXPECT_GT(gewartet, 50);
  EXPECT_TRUE(ereignisse.contains("pause 4000"));
  EXPECT_TRUE(ereignisse.contains("pause 3000"));
  EXPECT_TRUE(ereignisse.contains("pause 1500"));
  EXPECT_TRUE(ereignisse.contains("notice M5 2"));
  // What came meanwhile is taken after the waits.
  EXPECT_FALSE(genommen.isEmpty());
}

// The connection step, the port number and the buffer's content decide how a failure is reported.
// Step 1 picks the box by port number, step 2 ends without one, and at step 0 the received bytes
// themselves are the cause. An event "notice  0" is a notice with empty text and category 0.
TEST_F(GpsLoopControlTest, FailuresByTheirSource) {
  struct Fall {
    const char* name;
    int schritt;
    int portNr;
    QByteArray daten;
    bool check249;
    QStringList erwartet;
  };
  // The reception ends before a box waits for the user, and again with the loop.
  const Fall faelle[] = {
      {"port not opened", 1, 12, {}, false,
       {"notice  0", "reception ended", "box M110(12) M109", "close COM3", "MGPS_Click(2)", "reception ended"}},
      {"no receiver found", 1, 55, {}, false,
       {"notice  0", "reception ended", "box M108 M107", "close COM3", "MGPS_Click(2)", "reception ended"}},
      {"search cancelled", 1, 77, {}, false,
       {"notice  0", "reception ended", "close COM3", "MGPS_Click(2)", "reception ended"}},
      {"SiRF binary", 0, 4, kGga + "\xB0\xB3\xA0\xA2" + kGga, false,
       {"notice  0", "reception ended", "box M106 M105", "close COM3", "MGPS_Click(2)", "reception ended"}},
      {"port not opened, notices only", 1, 12, {}, true, {"notice M26 3", "reception ended"}},
      {"quiet stop", 2, 12, {}, false, {"reception ended"}},
  };
  loop.fenster.empfangBeendet = [this] { ereignisse << QStringLiteral("reception ended"); };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    GPSAktiv = true;
    ports.GPSPort.Offen = true;
    timer.start(150);
    loop.Schritt = fall.schritt;
    // Changes the loop's port value but not the port object, which stays on number 3; that is why
    // "close COM3" appears with 12, 55 and 77 too.
    GPSPortNr = fall.portNr;
    loop.einstellungen.fehlerhinweiseUeberspringen = fall.check249;
    puffer.clear();
    puffer.append(fall.daten);
    ereignisse.clear();
    // Called directly, without moving the clock, so no time passes between the cases.
    loop.NMEA_Auswertung();
    EXPECT_EQ(ereignisse, fall.erwartet) << ereignisse.join(", ").toStdString();
    // The step is used up by the report, so the next call doesn't report the same failure again.
    EXPECT_EQ(loop.Schritt, 0);
  }
}

TEST_F(GpsLoopControlTest, PortThatFailsToOpenOnReconnectIsReportedByTheNextCall) {
  loop.einstellungen.fehlerhinweiseUeberspringen = true;
  // Makes the bench's `NMEA_INIT` leave step 1, the step of a port that did not open.
  verbindung.initSchritt = 1;
  empfangen(1);
  const std::map<int, QStringList> ladder = ausfallTicks(21);
  EXPECT_EQ(ladder.at(21), (QStringList{"close COM3", "NMEA_INIT"}));
  EXPECT_EQ(loop.Schritt, 1);
  ereignisse.clear();
  tick();
  EXPECT_EQ(ereignisse, QStringList{"notice M26 3"});
}

TEST_F(GpsLoopControlTest, WatchdogStopsAReceiverThatNeverGetsATime) {
  empfangen(1);
  // Preset so the test needs no long run of sentences without a new time; the GSA below reports no
  // fix.
  auswertung.zustand.ZeitGleichZaehler = 181;
  puffer.append(satz("GPGSA,A,1,,,,,,,,,,,,,,,"));
  ereignisse.clear();
  tick();
  // Here the port is closed before the box waits for the user, unlike the failures above, where
  // the box comes first.
  EXPECT_EQ(ereignisse, (QStringList{"MGPS_Click(2)", "close COM3", "box M113 M112"}));
  EXPECT_FALSE(timer.isActive());
}

TEST_F(GpsLoopControlTest, EveryCompleteSentenceIsTakenInOneCallAfterTheRecordsAreCutOut) {
  const QByteArray record("?\x0d\x0aR1234\x1a?", 10);
  const QByteArray rmc = satz("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  loop.einstellungen.tmcMitAufzeichnen = true;
  // The record sits inside the GGA, after byte 30, and holds a CR LF of its own. Were sentences
  // cut before records, this GGA would break in two.
  puffer.append(kGga.left(30) + record + kGga.mid(30) + "$PGRMZ,93,f,3*21\r\n" + rmc + "$GPGS");
  tick();
  EXPECT_EQ(genommen, (QList<QByteArray>{kGga.chopped(2), "$PGRMZ,93,f,3*21", rmc.chopped(2)}));
  EXPECT_EQ(records, QList<QByteArray>{record});
  EXPECT_TRUE(TMCAktiv);
  // Three sentences were taken, yet the gauges are drawn once, since drawing belongs to the call
  // and not to the sentence.
  EXPECT_EQ(zeichnungen, 1);
  // A sentence is complete at its CR, so the LF of the last one stays behind, in front of the
  // unfinished sentence.
  EXPECT_EQ(puffer.view(), "\n$GPGS");
  // A record holding byte 26 is not logged, but forwarded.
  EXPECT_TRUE(ausgaben.TMCLogPuffer.isEmpty());
}

// The step trace of a call that takes a sentence and forwards it, and of the loop's end.
TEST_F(GpsLoopControlTest, StepTraceOfASentenceAndOfTheLoopEnd) {
  QStringList spur;
  loop.fenster.schritt = [&spur](const QString& zeile) { spur << zeile; };
  ausgaben.spur = loop.fenster.schritt;
  ausgaben.einstellungen.splitterAktiv = true;
  puffer.append(kGga + kGga.left(9));
  tick();
  // The nine bytes of the second GGA add no steps. Step 18 comes from the sentence outputs, which
  // share the trace; step 19 needs an open splitter port.
  EXPECT_EQ(spur, (QStringList{"2", "14 NMEA", "16 NMEA OK", "17 NMEA DATEN", "18 Splitter", "20"}));
  spur.clear();
  GPSAktiv = false;
  tick();
  EXPECT_EQ(spur, (QStringList{"2", "20", "21", "23", "25", "27"}));
}

TEST_F(GpsLoopControlTest, DisplayRefreshWithoutReception) {
  GPSAktiv = false;
  ports.GPSPort.Offen = false;
  QList<int> auftraege;
  loop.fenster.anzeigeAuffrischen = [&](int auftrag) { auftraege << auftrag; };
  for (int auftrag : {1, 2}) {
    AnzeigeAuftrag = auftrag;
    auswertung.zustand.HDOP = 0;
    loop.NMEA_Auswertung();
    EXPECT_EQ(AnzeigeAuftrag, 0);
    EXPECT_EQ(auswertung.zustand.HDOP, 50);
    EXPECT_TRUE(auswertung.zustand.GGAGesehen && auswertung.zustand.GSVEmpfangen);
  }
  EXPECT_EQ(auftraege, (QList<int>{1, 2}));
  EXPECT_TRUE(ereignisse.isEmpty());
}

// The loop comes late on a busy machine: more than 5 s after the sentence before the last one,
// the buffer holds what the receivers sent meanwhile. The time-out ladder takes its tick, but what
// arrived is evaluated, records and sentences, not dropped as an outage's half sentence; the half
// sentence left before a silence still goes.
TEST_F(GpsLoopControlTest, WhatArrivedWhileTheLoopCameLateIsEvaluated) {
  empfangen(2);
  genommen.clear();
  const QByteArray record("?\xD3\x12$\x40GPSX?", 10);
  clock.advanceMs(6000);
  auswertung.zustand.AusfallZaehler = 0;
  puffer.append(record + kGga);
  tick();
  EXPECT_EQ(records, QList<QByteArray>{record});
  EXPECT_EQ(genommen, QList<QByteArray>{kGga.chopped(2)});

  // After this tick the half sentence stays in the buffer. Six seconds later nothing has been
  // added to it, which tells it apart from the late call above, where the buffer had grown.
  puffer.append(kGga.left(20));
  tick();
  clock.advanceMs(6000);
  auswertung.zustand.AusfallZaehler = 0;
  tick();
  EXPECT_TRUE(puffer.isEmpty()) << puffer.view().toByteArray().toStdString();
}

TEST_F(GpsLoopControlTest, RecordStillArrivingIsNotTakenForASentence) {
  const QByteArray record("?\x01$GPZ\r\n\x02?", 10);
  // The first seven bytes run through the CR, so "$GPZ" already looks like a finished sentence
  // although the record's end has yet to come.
  puffer.append(kGga + record.left(7));
  tick();
  puffer.append(record.mid(7) + kGga);
  tick();
  EXPECT_EQ(records, QList<QByteArray>{record});
  EXPECT_EQ(genommen, (QList<QByteArray>{kGga.chopped(2), kGga.chopped(2)}));
}

TEST_F(GpsLoopControlTest, PlaybackOfACaptureIsPacedAndEndsWithTheQuestion) {
  ports.GPSPort.Offen = false;
  ports.VirtPort.Offen = false;
  std::vector<qint64> ggaZeiten;
  loop.fenster.satzAnzeigen = [&](const AuswertungsErgebnis& e) {
    if (e.satzart == Satzart::GGA) ggaZeiten.push_back(clock.tickMs());
  };
  loop.fenster.wiedergabeVerlassen = [this] { ereignisse << QStringLiteral("live again"); };
  struct Fall {
    double faktor;
    qint64 abstandMin, abstandMax;  // between the GGAs of two log seconds
  };
  // At 0 as fast as the 50 ms calls go: a second of 35 lines takes two or three of them.
  for (const Fall fall : {Fall{10, 1000, 1000}, Fall{20, 2000, 2000}, Fall{0, 50, 150}}) {
    SCOPED_TRACE(fall.faktor);
    NmeaLogZeilen zeilen;
    ASSERT_TRUE(zeilen.oeffnen(testing::sharedDataPath(QStringLiteral("nmea/ublox-zed-f9p-nmea.log"))));
    LogWiedergabe wiedergabe(zeilen);
    // The playback object lives for one case only, so the loop must let go of the pointer before
    // the case ends; the last check covers this.
    loop.wiedergabe = &wiedergabe;
    loop.WiedergabeFaktor = fall.faktor;
    GPSAktiv = true;
    ereignisse.clear();
    ggaZeiten.clear();
    timer.setInterval(GpsLoopControl::kWiedergabeMs);
    for (int n = 0; n < 100000 && GPSAktiv; ++n) {
      // Plays the part of the recording menu: when the loop asks for the stop, reception is
      // switched off and the next tick runs the loop's end. `antwortJa` then answers the question
      // with Yes.
      if (ereignisse.contains("MLOG_Click(2)")) GPSAktiv = false;  // recording menu stops playback
      tick();
      EXPECT_EQ(timer.interval(), 50);
    }
    ASSERT_GT(ggaZeiten.size(), 10u);
    // Starting at 2 leaves the gap between the first two GGAs unchecked.
    for (size_t i = 2; i < ggaZeiten.size(); ++i) {
      EXPECT_GE(ggaZeiten[i] - ggaZeiten[i - 1], fall.abstandMin) << i;
      EXPECT_LE(ggaZeiten[i] - ggaZeiten[i - 1], fall.abstandMax) << i;
    }
    EXPECT_EQ(ereignisse.mid(ereignisse.size() - 3),
              (QStringList{"playback closed", "question M39", "live again"}));
    EXPECT_EQ(loop.wiedergabe, nullptr);
  }
}

TEST_F(GpsLoopControlTest, ProgramsSetToStartAfterTheFixStartOnce) {
  QStringList gestartet;
  loop.fixProgramme.starten = [&](const QString& befehl) { gestartet << befehl; };
  // Just the first entry qualifies: the second is not set to wait for the fix, the third has no
  // command and the last is marked as started.
  loop.fixProgramme.programme = {{{"viewer --full", true, false}, {"at start", false, false},
                                  {"", true, false}, {"already", true, true}}};
  puffer.append(satz("GPGGA,123519,,,,,0,00,,,M,,M,,"));
  tick();
  EXPECT_TRUE(gestartet.isEmpty());
  // Two sentences with a fix follow, so a second start would show up in the list.
  empfangen(2);
  EXPECT_EQ(gestartet, QStringList{"viewer --full"});
}

}  // namespace
}  // namespace korvian
