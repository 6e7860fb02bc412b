/*
 * Runs single steps of the search against a table held in memory and a clock moved by hand. The
 * fake table keeps slots and counters as plain members, which a test sets before the step and
 * reads after it. Tuning frames, notices and label texts are collected through the callbacks, so a
 * test can check what was sent as well as what changed.
 */
#include "main/gps/loop/tmc_station_search.h"

#include "main/shell/gps_values/tmc_frames.h"

#include <gtest/gtest.h>

#include <array>

namespace korvian {
namespace {

// A default slot has quality 50 but state 0, so its own frequency does not count as occupied and
// the search moves on by just 0.1 MHz.
struct Slot {
  int frequenz = 0;
  int zustand = 0;
  int qualitaet = 50;
  bool pi = false;
};

// Stands in for the decoding side: it logs the evaluation calls as text plus number, "Warten2" for
// instance, and changes no state in them, so every change a test sees comes from the search or the
// test itself.
class FakeTabelle : public TmcSenderTabelle {
 public:
  void TMC_Auswerten(const QByteArray& text, int eingabe) override {
    aufrufe << QString::fromLatin1(text) + QString::number(eingabe);
  }
  int frequenz(int s) const override { return plaetze[s].frequenz; }
  void setFrequenz(int s, int f) override { plaetze[s].frequenz = f; }
  int zustand(int s) const override { return plaetze[s].zustand; }
  void setZustand(int s, int z) override { plaetze[s].zustand = z; }
  int qualitaet(int s) const override { return plaetze[s].qualitaet; }
  void setQualitaet(int s, int q) override { plaetze[s].qualitaet = q; }
  bool piBekannt(int s) const override { return plaetze[s].pi; }
  void logoLoeschen(int) override {}
  void suchAnfang(int s) override { plaetze[s].pi = false; }
  void tauschen(int a, int b) override { std::swap(plaetze[a], plaetze[b]); }
  int& SenderNr() override { return senderNr; }
  int& TMCSuchStatus() override { return suchStatus; }
  int& TMCSuchRunde() override { return runde; }
  QDateTime letzterDownload() const override { return download; }
  void senderRecordsWiederholen() override { ++wiederholt; }
  void naviTypVergessen() override {}

  // Slots are numbered from 1 to 4 and used as the index directly; entry 0 just fills the gap.
  std::array<Slot, 5> plaetze{};
  int senderNr = 1;
  int suchStatus = 0;
  int runde = 1;
  QDateTime download;
  int wiederholt = 0;
  QStringList aufrufe;
};

// The callbacks capture this and the search keeps references to the table and the clock, so a run
// must stay where it was built and not be copied.
struct SuchLauf {
  FakeTabelle tabelle;
  ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};
  TmcSenderSuche suche{tabelle, clock};
  QList<QByteArray> rahmen;
  QStringList hinweise;
  QString info;
  int internet = 0;

  SuchLauf() {
    clock.advanceMs(100000);
    suche.senden = [this](const QByteArray& r) { rahmen << r; };
    // The kind is appended to the text, so "M1383" in the table is the text M138 with kind 3.
    suche.hinweis = [this](const QString& t, int k, bool, int) { hinweise << t + QString::number(k); };
    suche.suchText = [](const QString& mhz, int runde, int slot) {
      return QStringLiteral("%1 MHz round %2 slot %3").arg(mhz).arg(runde).arg(slot);
    };
    suche.rundenText = [] { return QStringLiteral("M138"); };
    suche.rdsInfo = [this](const QString& t) { info = t; };
    suche.InternetTMCStatus = &internet;
    // The last slot change is now, so the 15 s wait keeps senderWaehlen from changing slots until
    // a test moves the clock.
    suche.TMCSenderWechsel = clock.tickMs();
  }
};

TEST(TmcSenderSuche, SearchStepsAcrossTheBand) {
  struct Fall {
    const char* name;
    std::array<Slot, 5> plaetze;
    int runde;
    bool download;
    bool spezial;
    QByteArray rahmen;
    int senderNr;
    int frequenz1;
    int rundeDanach;
    QStringList hinweise;
    QString info;
  };
  // The frame's number is the frequency less 875: 95.0 MHz steps to 951, code 76. With a known
  // station at 95.2 that is too near, so 4 is added and code 80 is sent. From 108.0 MHz the next
  // code, 206, is past the band end: slot 2 at 90.0 gives code 25, and without a second slot the
  // search restarts at code 0. Frequency 1 stays 950 after a normal step, which writes no
  // frequency to the table.
  const Fall faelle[] = {
      {"next 0.1 MHz", {{{}, {950, 0}, {}, {}, {}}}, 1, false, false, TmcFrames::tune(76), 1, 950, 1,
       {}, "95.1 MHz round 1 slot 1"},
      {"special module", {{{}, {950, 0}, {}, {}, {}}}, 1, false, true,
       TmcFrames::tuneSpecialModule(76), 1, 950, 1, {}, "95.1 MHz round 1 slot 1"},
      {"0.4 MHz past a known station", {{{}, {950, 0}, {952, 1}, {}, {}}}, 1, false, false,
       TmcFrames::tune(80), 1, 950, 1, {}, "95.5 MHz round 1 slot 1"},
      {"band end, next slot", {{{}, {1080, 0}, {900, 1}, {}, {}}}, 1, false, false,
       TmcFrames::tune(25), 2, 875, 2, {}, "90 MHz round 2 slot 2"},
      {"band end, no next slot", {{{}, {1080, 0}, {}, {}, {}}}, 3, false, false, TmcFrames::tune(0),
       1, 875, 4, {}, "87.5 MHz round 4 slot 1"},
      {"round 6 ends", {{{}, {1080, 0}, {}, {}, {}}}, 6, false, false, TmcFrames::tune(0), 1, 875, 1,
       {"M1383"}, "87.5 MHz round 1 slot 1"},
      {"forwarding on in round 2", {{{}, {1080, 0}, {}, {}, {}}}, 2, true, false, TmcFrames::tune(0),
       1, 875, 3, {"Internet TMC Weitergabe AN2"}, "87.5 MHz round 3 slot 1"},
      {"held station waits", {{{}, {950, 2}, {}, {}, {}}}, 1, false, false, {}, 1, 950, 1, {}, ""},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    SuchLauf lauf;
    lauf.tabelle.plaetze = fall.plaetze;
    lauf.tabelle.runde = fall.runde;
    lauf.suche.internetDownload = fall.download;
    lauf.suche.spezialModul = fall.spezial;
    // Two minutes old, inside the 5 minutes that let round 2 switch the forwarding on.
    lauf.tabelle.download = lauf.clock.now().addSecs(-120);
    // 1000 ms is more than the longest wait, 6 * 100 - 50 = 550 ms in round 6, so a step is due in
    // every row unless the slot's state forbids it.
    lauf.suche.TMCSchrittZeit = lauf.clock.tickMs() - 1000;
    lauf.suche.schritt();
    EXPECT_EQ(lauf.rahmen, fall.rahmen.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{fall.rahmen});
    EXPECT_EQ(lauf.tabelle.senderNr, fall.senderNr);
    EXPECT_EQ(lauf.tabelle.plaetze[1].frequenz, fall.frequenz1);
    EXPECT_EQ(lauf.tabelle.runde, fall.rundeDanach);
    EXPECT_EQ(lauf.hinweise, fall.hinweise);
    EXPECT_EQ(lauf.info, fall.info);
    EXPECT_EQ(lauf.internet, fall.download ? 1 : 0);
  }
}

TEST(TmcSenderSuche, StationWithTrafficMovesToTheFront) {
  SuchLauf lauf;
  FakeTabelle& t = lauf.tabelle;
  t.plaetze = {{{}, {900, 0}, {950, 0}, {1000, 0}, {}}};
  t.plaetze[2].pi = true;
  t.senderNr = 2;
  t.suchStatus = 1;  // traffic groups on slot 2
  // Past the 15 s since the change noted in the constructor, so slot 3 is due.
  lauf.clock.advanceMs(16000);
  lauf.suche.TMCSchrittZeit = lauf.clock.tickMs() + 5000;
  // The start has to be recent: wechseln renews it only at status 0, and one more than 6 s old
  // would let suchSchritt send a third frame in this same step.
  lauf.suche.TMCSuchStart = lauf.clock.tickMs();
  lauf.suche.schritt();
  // Slot 2 and slot 1 change places; slot 3 is tuned twice with a wait between.
  EXPECT_EQ(t.plaetze[1].frequenz, 950);
  EXPECT_EQ(t.plaetze[2].frequenz, 900);
  EXPECT_EQ(t.senderNr, 3);
  // Status 1 turns into 5 with the change, so the traffic seen on the old slot is not credited to
  // slot 3.
  EXPECT_EQ(t.suchStatus, 5);
  EXPECT_EQ(lauf.rahmen, (QList<QByteArray>{TmcFrames::tune(125), TmcFrames::tune(125)}));
  EXPECT_EQ(t.aufrufe.first(), "Warten2");
  EXPECT_EQ(t.wiederholt, 1);
}

}  // namespace
}  // namespace korvian
