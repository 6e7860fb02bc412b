/*
 * Steps the navigation watch through starts, changes and ends of navigation programs and checks
 * the calls it makes, in order, together with the values it leaves behind. Each tick() moves the
 * manual clock on by 2 s, sets the kind the fake reports and runs one step. The delays come from
 * an ini file in a temporary folder, and registry values go to a temporary store, so the clock
 * shift can be followed there as well.
 */
#include "main/app/housekeeping/navigation_watch.h"

#include "common/run/clock.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/app/housekeeping/clock_shift_store.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/settings/settings_store.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_clock_setter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

class FakeNaviDienste final : public NaviWatchDienste {
 public:
  int NaviFensterSuchen() override { return typ; }
  int InternetTMCStatus() const override { return 0; }
  void InternetTMCLesen() override { aufrufe.append("TMC lesen"); }
  void NaviSenden(int modus) override { aufrufe.append(QStringLiteral("NaviSenden %1").arg(modus)); }
  void SoundVol(int prozent) override { aufrufe.append(QStringLiteral("SoundVol %1").arg(prozent)); }
  void sollautstaerkeMerken() override { aufrufe.append("Soll"); }
  void programmBeenden() override { aufrufe.append("Ende"); }
  void MOber_Click(int index) override { aufrufe.append(QStringLiteral("MOber %1").arg(index)); }
  bool miniPoiGezeigt() const override { return miniPoi; }
  // Toggles the state that miniPoiGezeigt() reports, so the watch sees the effect of its own click
  // in the next step.
  void MPOI_Click(int index) override {
    aufrufe.append(QStringLiteral("MPOI %1").arg(index));
    miniPoi = !miniPoi;
  }
  int typ = 0;
  bool miniPoi = false;
  QStringList aufrufe;
};

class NavigationWatchTest : public ::testing::Test {
 protected:
  // The seven options start switched off, so each test turns on just those it examines.
  NavigationWatchTest() {
    takeDialogDefaults(werte_.settings);
    for (int n : {205, 211, 229, 241, 243, 245, 256}) werte_.settings.EinstCheck[n] = false;
    werte_.settings.EinstWerte[1][230] = "30";
    werte_.ProgrammPfad = program_.path();
    werte_.clockShift = &zeit_;
    QFile ini(program_.filePath("Korvian.ini"));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Other]\r\nSkinByAuto=4\r\nSkinByMG=x\r\n");
  }
  // One even second later, with the program of that kind running.
  void tick(int typ, int speed = 50) {
    clock_.advanceMs(2000);
    dienste_.typ = typ;
    watch_.schritt(speed);
  }
  QString stored(const QString& name) const {
    return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kProgramValuesKey, name, "<none>");
  }

  // The folder has to exist before storeFolder_ redirects the registry to it, and watch_ comes
  // last because it refers to the members above.
  QTemporaryDir store_;
  Registry::ScopedStoreFolder storeFolder_{store_.path()};
  QTemporaryDir program_;
  ManualClock clock_{QDateTime(QDate(2026, 6, 15), QTime(10, 0, 0))};
  testing::FakeClockSetter setter_;
  ClockShift zeit_{clock_, setter_};
  ProgramValues werte_;
  FakeNaviDienste dienste_;
  NaviWatch watch_{werte_, dienste_};
};

TEST_F(NavigationWatchTest, DesignAndMiniPoiWindowAfterTheDelayAndBackAtTheEnd) {
  werte_.settings.EinstCheck[229] = true;
  werte_.settings.EinstCheck[241] = true;
  tick(1);  // found: delay 4 s from [Other] SkinByAuto, the mark is set
  EXPECT_DOUBLE_EQ(werte_.Schaltzeiten[0][0] * 86400, 4);
  tick(1);
  EXPECT_TRUE(dienste_.aufrufe.isEmpty());
  tick(1);
  // The mark was set at 10:00:02 and this tick is at 10:00:08. At exactly 4 s the strict
  // comparison would hang on rounding; at 6 s the delay is surely over.
  tick(1);  // 6 s after the mark
  EXPECT_EQ(dienste_.aufrufe, (QStringList{"MOber 7", "MPOI 2"}));
  EXPECT_TRUE(werte_.DesignGewechselt);
  EXPECT_EQ(werte_.Schaltzeiten[0][1], -1);
  // The fake click does not change the design state, so the test sets it; without it the watch
  // would see no second design to leave.
  werte_.AltDesignActive = true;
  dienste_.aufrufe.clear();
  tick(0);
  // The second tick without a program shows that the design is not switched again.
  tick(0);
  EXPECT_EQ(dienste_.aufrufe, QStringList{"MOber 7"});  // the design back; the mini POI window stays
  EXPECT_FALSE(werte_.DesignGewechselt);
  EXPECT_EQ(werte_.Schaltzeiten[0][1], 0);

  // Without the design switch the mini POI window opens after the delay and closes at the end.
  werte_.settings.EinstCheck[229] = false;
  dienste_.miniPoi = false;
  dienste_.aufrufe.clear();
  // The first tick sets the mark and the others come 2, 4 and 6 s later, so the window is open
  // before the program ends.
  for (int i = 0; i < 4; ++i) tick(1);
  tick(0);
  EXPECT_EQ(dienste_.aufrufe, (QStringList{"MPOI 2", "MPOI 2"}));
  EXPECT_FALSE(dienste_.miniPoi);
}

TEST_F(NavigationWatchTest, NoDelayMeansNoSwitchAndAnEndWithTheNavigationProgram) {
  werte_.settings.EinstCheck[229] = true;
  werte_.settings.EinstCheck[243] = true;
  tick(6);  // kinds 6 to 9 keep the delay, 0 after start
  tick(6);
  EXPECT_TRUE(dienste_.aufrufe.isEmpty());
  EXPECT_EQ(werte_.Schaltzeiten[0][1], -1);
  tick(7);  // another program with delay 0: this program ends
  tick(0);  // and so it does when the navigation program ends
  EXPECT_EQ(dienste_.aufrufe, (QStringList{"Ende", "Ende"}));
  dienste_.aufrufe.clear();
  tick(2);  // "x" in [Other] SkinByMG reads as 0 seconds
  EXPECT_EQ(werte_.Schaltzeiten[0][1], -1);
  // Kind 5 replaces kind 2 without a gap, so its delay is not read and the 0 of kind 2 still
  // holds.
  tick(5);
  EXPECT_EQ(dienste_.aufrufe, QStringList{"Ende"});
}

TEST_F(NavigationWatchTest, ClockShiftLinkAndVolumeForTheClockFamily) {
  werte_.settings.EinstCheck[211] = true;
  werte_.settings.EinstCheck[205] = true;
  werte_.settings.EinstCheck[245] = true;
  werte_.settings.EinstCheck[256] = true;
  // The shift is one hour more than this value: 10:00:02 becomes 12:00:02.
  zeit_.UhrVersatzStunden = 1;
  UhrVersatzBewahren(zeit_);
  tick(4);
  EXPECT_EQ(setter_.last, QDateTime(QDate(2026, 6, 15), QTime(12, 0, 2)));
  EXPECT_EQ(zeit_.UhrVersetzt, 1);
  EXPECT_EQ(stored("UhrVersetzt"), "1");
  werte_.NaviStatus.Verbindung = 1;
  // The fake setter only records the time, so the test moves the clock itself. The steps then run
  // at 12:00:04 and 12:00:06, and going back two hours gives 10:00:06.
  clock_.set(setter_.last);
  tick(4);
  EXPECT_EQ(setter_.calls, 1);  // shifted once
  EXPECT_EQ(dienste_.aufrufe, (QStringList{"TMC lesen", "NaviSenden 0", "Soll", "NaviSenden 1"}));
  dienste_.aufrufe.clear();
  // Speed 5 is below the limit of 10, so the volume is restored to the 30 set in the fixture.
  tick(0, 5);
  EXPECT_EQ(setter_.last, QDateTime(QDate(2026, 6, 15), QTime(10, 0, 6)));
  EXPECT_EQ(zeit_.UhrVersetzt, 0);
  EXPECT_EQ(stored("UhrVersetzt"), "0");
  EXPECT_EQ(werte_.NaviStatus.Verbindung, 0);
  EXPECT_EQ(werte_.NaviStatus.NeueDaten, -1);
  EXPECT_EQ(dienste_.aufrufe, QStringList{"SoundVol 30"});
}

TEST_F(NavigationWatchTest, ARefusedShiftLeavesTheFlagAndAShiftLeftByACrashIsUndone) {
  werte_.settings.EinstCheck[211] = true;
  UhrVersatzBewahren(zeit_);
  setter_.accept = false;
  tick(4);
  EXPECT_EQ(zeit_.UhrVersetzt, 0);
  EXPECT_EQ(stored("UhrVersetzt"), "<none>");

  // The store says a shift of 2 + 1 hours is in force: the next start sets the clock back.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, "UhrVersetzt", "1");
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, "UhrVersatzStunden", "2");
  setter_.accept = true;
  // A new object plays the next start: UhrVersatzBewahren reads the stored flag and hours, sets
  // the clock back and clears the flag in the store.
  ClockShift neu{clock_, setter_};
  UhrVersatzBewahren(neu);
  EXPECT_EQ(setter_.last, clock_.now().addSecs(-3 * 3600));
  EXPECT_EQ(neu.UhrVersetzt, 0);
  EXPECT_EQ(stored("UhrVersetzt"), "0");
}

}  // namespace
}  // namespace korvian
