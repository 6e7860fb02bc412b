/*
 * Checks the order of the housekeeping steps, the choice of steps by second, the trapping of
 * errors, the tray pictures and the forwarding. One recording object plays both the window and the
 * tasks, so calls to either side land in a single list and their order can be compared. A manual
 * clock sets the second of each tick.
 */
#include "main/app/housekeeping/housekeeping_tick.h"

#include "common/run/clock.h"
#include "common/run/step_runner.h"
#include "common/vb/vb_error.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/settings/settings_arrays.h"
#include "platform/machine/system_clock_setter.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Records every call of the window and the tasks in one list.
class Protokoll final : public HaushaltFenster, public HaushaltAufgaben {
 public:
  HaushaltLage lage() const override { return zustand; }
  void GDIZeichnen() override { log("GDI"); }
  // Kept apart from the other calls, so the step lists need not name a picture.
  void trayBild(int bild) override { bilder.append(bild); }
  bool minimiert() const override { return false; }
  void trayAktualisieren() override { log("tray"); }
  bool symbolVorneAn() const override { return false; }
  void symbolVorne() override { log("vorne"); }
  bool vordergrundNoetig() const override { return false; }
  void imVordergrundHalten() override { log("topmost"); }
  bool hinweiseWarten() const override { return false; }
  void playerFensterSuchen() override { log("player"); }
  void ankunftszeit() override { log("eta"); }
  int positionsLinkIntervall() const override { return 5; }
  void positionsLink() override { log("link"); }
  QByteArray& TMCEmulPuffer() override { return puffer; }
  QByteArray SplitterBlock() const override { return block; }
  bool virtPortOffen() const override { return virtOffen; }
  bool splitterOffen() const override { return splitterOffen_; }
  void virtPortSchreiben(const QByteArray& daten) override { virt += daten; }
  void splitterSchreiben(const QByteArray& daten) override { splitter += daten; }
  void debug(const QString&) override {}
  void naviWatch(int S) override {
    // Logged before the throw, so the failing call still shows in the list.
    log(QStringLiteral("navi %1").arg(S));
    if (naviWirft) throw VbError(5, QStringLiteral("broken"));
  }
  void senderSaetze(int S) override { log(QStringLiteral("sender %1").arg(S)); }
  void verkehr(int S) override { log(QStringLiteral("verkehr %1").arg(S)); }
  void tagNacht(int S) override { log(QStringLiteral("tagnacht %1").arg(S)); }
  void poiWarnungen(int S) override { log(QStringLiteral("poi %1").arg(S)); }

  void log(const QString& zeile) { zeilen.append(zeile); }
  // The default state is a running loop with a fix, in which nothing is forwarded.
  HaushaltLage zustand = laufend();
  static HaushaltLage laufend() {
    HaushaltLage lage;
    lage.gpsAktiv = true;
    lage.fixQualitaet = 1;
    lage.ablaufTimerAn = true;
    lage.ablaufIntervall = 150;
    return lage;
  }
  QStringList zeilen;
  QList<int> bilder;
  QByteArray puffer, block, virt, splitter;
  bool virtOffen = true;
  bool splitterOffen_ = true;
  bool naviWirft = false;
};

class HousekeepingTickTest : public ::testing::Test {
 protected:
  // Warnings are on, while forced forwarding and keeping the window in front are off, so that the
  // expected lists depend on the clock alone.
  HousekeepingTickTest() {
    takeDialogDefaults(settings_);
    settings_.EinstCheck[240] = true;
    settings_.EinstCheck[215] = false;
    settings_.EinstCheck[220] = false;
  }
  // Clears only the call list; the pictures and the bytes sent to the ports add up over several
  // ticks until a test clears them.
  void tickAt(const QTime& time) {
    clock_.set(QDateTime(QDate(2026, 6, 15), time));
    protokoll_.zeilen.clear();
    takt_.Tick();
  }

  SettingsArrays settings_;
  ManualClock clock_{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
  UnavailableClockSetter setter_;
  ClockShift zeit_{clock_, setter_};
  StepRunner schritte_;
  Protokoll protokoll_;
  // The same object is passed as window and as tasks.
  HaushaltTakt takt_{settings_, protokoll_, protokoll_, clock_, zeit_, schritte_};
};

TEST_F(HousekeepingTickTest, OrderOfTheStepsAndTheSecondCounter) {
  // Second 14 leaves remainder 2 by 4, which brings the arrival time, and is the link second at
  // minute 600, a multiple of 5. It is no multiple of 5 itself, so the player search is missing.
  tickAt(QTime(10, 0, 14));
  EXPECT_EQ(protokoll_.zeilen, (QStringList{"GDI", "navi 14", "sender 14", "verkehr 14", "tagnacht 14", "eta",
                                            "poi 14", "link"}));
  tickAt(QTime(10, 0, 15));  // odd: S is 0, no tray, watch, arrival time, POIs or link
  EXPECT_EQ(protokoll_.zeilen, (QStringList{"GDI", "sender 0", "verkehr 0", "player", "tagnacht 0"}));
  tickAt(QTime(10, 1, 14));  // 601 minutes is no multiple of 5
  EXPECT_FALSE(protokoll_.zeilen.contains("link"));
  settings_.EinstCheck[240] = false;
  // 20 divides by 4 and by 5: no arrival time, but the player search runs. The warnings are
  // missing because their setting is off.
  tickAt(QTime(10, 0, 20));
  EXPECT_EQ(protokoll_.zeilen, (QStringList{"GDI", "navi 20", "sender 20", "verkehr 20", "player", "tagnacht 20"}));
}

TEST_F(HousekeepingTickTest, AFailingStepIsSkipped) {
  protokoll_.naviWirft = true;
  tickAt(QTime(10, 0, 2));
  // The receiver records come right after the failed watch, which shows that the tick went on.
  EXPECT_EQ(protokoll_.zeilen.mid(0, 3), (QStringList{"GDI", "navi 2", "sender 2"}));
  EXPECT_EQ(schritte_.lastError(), 5);
}

TEST_F(HousekeepingTickTest, TrayFrames) {
  // Twelve even seconds give the pictures 1 to 10 and then 1 and 2.
  for (int s = 0; s < 24; s += 2) tickAt(QTime(10, 0, s));  // running fix: 1..10, then again
  protokoll_.zustand.fixQualitaet = 0;
  tickAt(QTime(10, 0, 30));
  tickAt(QTime(10, 0, 31));  // odd second: unchanged
  tickAt(QTime(10, 0, 32));
  tickAt(QTime(10, 0, 34));
  // Just above the limit of 7, so the no-data picture 13 replaces the change between 11 and 12.
  protokoll_.zustand.ausfallZaehler = 8;
  tickAt(QTime(10, 0, 36));
  protokoll_.zustand.fixQualitaet = 1;
  protokoll_.zustand.ausfallZaehler = 0;
  // From 13 the count starts again at 1.
  tickAt(QTime(10, 0, 38));
  protokoll_.zustand.gpsAktiv = false;
  tickAt(QTime(10, 0, 40));  // not connected: the picture stays
  EXPECT_EQ(protokoll_.bilder, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 11, 12, 11, 13, 1}));
}

TEST_F(HousekeepingTickTest, ForwardingWhileTheLoopIsOff) {
  // Longer than the 512 bytes the virtual port takes at once, so the cut becomes visible.
  protokoll_.block = QByteArray(600, 'G');
  protokoll_.puffer = "?TMC?";
  tickAt(QTime(10, 0, 3));  // loop running: nothing
  EXPECT_TRUE(protokoll_.virt.isEmpty());
  EXPECT_EQ(protokoll_.puffer, "?TMC?");

  protokoll_.zustand.ablaufTimerAn = false;
  protokoll_.zustand.virtPortNr = 5;
  // An odd second: forwarding does not depend on S.
  tickAt(QTime(10, 0, 5));
  const QByteArray text = QByteArray(600, 'G') + "?TMC?";
  // Block and buffer make 605 bytes. The virtual port gets the first 512, the splitter everything
  // plus its line ends.
  EXPECT_EQ(protokoll_.virt, text.left(512));
  EXPECT_EQ(protokoll_.splitter, text + "\r\n\n");
  EXPECT_TRUE(protokoll_.puffer.isEmpty());

  // A traffic receiver keeps the virtual port; without the pair and 215 nothing is forwarded.
  protokoll_.virt.clear();
  protokoll_.zustand.tmcAktiv = true;
  tickAt(QTime(10, 0, 7));
  EXPECT_TRUE(protokoll_.virt.isEmpty());
  protokoll_.zustand.virtPortNr = 99;
  protokoll_.puffer = "?X?";
  tickAt(QTime(10, 0, 9));
  // The tick leaves before touching the buffer, so its content waits for a later tick.
  EXPECT_EQ(protokoll_.puffer, "?X?");
  // Setting 215 opens the way although the port number is still 99.
  settings_.EinstCheck[215] = true;
  protokoll_.virtOffen = protokoll_.splitterOffen_ = false;
  protokoll_.splitter.clear();
  tickAt(QTime(10, 0, 11));  // no open port: the buffer is only emptied
  EXPECT_TRUE(protokoll_.puffer.isEmpty());
  EXPECT_TRUE(protokoll_.splitter.isEmpty());
}

}  // namespace
}  // namespace korvian
