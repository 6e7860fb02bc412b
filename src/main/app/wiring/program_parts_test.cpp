// The program's parts: the housekeeping tick's tray frames and keeping in front, the speed-camera
// notice at start, and the program's end.
#include "main/app/wiring/program_parts.h"

#include "common/run/clock.h"
#include "common/testing/widget_application.h"
#include "main/app/housekeeping/station_records.h"
#include "main/gps/loop/tmc_station_search.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/window_control.h"
#include "main/shell/notices/hint_dialog.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_clock_setter.h"
#include "platform/testing/fake_sound_player.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Index into `EinstCheck` of the setting that keeps the main window in front.
constexpr int kImVordergrund = 220;

// The member order matters: the application comes before the first widget, the folder before the
// settings store placed in it, and the window, clock shift and sound before the parts that take
// them. The constructor body runs last, so the clocks and the program folder are set when `parts`
// already exists.
class ProgramPartsTest : public ::testing::Test {
 protected:
  ProgramPartsTest() {
    ProgramValues& values = window.values();
    values.setProgrammPfad(folder.path());
    takeDialogDefaults(values.settings);
    values.clock = &clock;
    values.clockShift = &clockShift;
    window.show();
  }

  QApplication& application = testing::widgetApplication();
  QTemporaryDir folder;
  const Registry::ScopedStoreFolder store{folder.path()};
  testing::RecordingPrompts prompts;
  GPSWindow window{&prompts};
  ManualClock clock{QDateTime(QDate(2026, 12, 13), QTime(12, 0))};
  testing::FakeClockSetter setter;
  ClockShift clockShift{clock, setter};
  testing::FakeSoundPlayer sound;
  dbus::ProgramBus sessionBus{QDBusConnection::sessionBus()};
  ProgramParts parts{window, nullptr, clockShift, sound, sessionBus};
};

// The housekeeping tick over the program folder's tray frames.
class ProgramHousekeepingTest : public ProgramPartsTest {
 protected:
  // The base class has already pointed the program folder at the temporary one, so the frames are
  // copied there. They arrive after `parts` is built but before the first tick.
  ProgramHousekeepingTest() {
    const QDir frames(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/TMCInfo"));
    QDir(folder.path()).mkpath(QStringLiteral("Data/TMCInfo"));
    for (const QString& name : frames.entryList({QStringLiteral("Tray*.bmp")})) {
      QFile::copy(frames.filePath(name), folder.filePath(QStringLiteral("Data/TMCInfo/") + name));
    }
  }

  // The tick at the given second of 12:00.
  void tickAt(int second) {
    // No real time passes in these tests; the tick goes by the second set here.
    clock.set(QDateTime(QDate(2026, 12, 13), QTime(12, 0, second)));
    parts.housekeepingTick();
  }
  QImage trayPicture() const {
    const WindowControl* tray = window.control(QStringLiteral("TrayBild"));
    // Both pictures are brought to RGB32, because `QImage` counts images of different formats as
    // unequal. A missing control gives a null image, which fails the comparison with a loaded
    // frame.
    return tray != nullptr ? tray->pixmap().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
  }
  QImage frame(int number) const {
    return QImage(folder.filePath(QStringLiteral("Data/TMCInfo/Tray%1.bmp").arg(number)))
        .convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(ProgramHousekeepingTest, EvenSecondsAnimateTheTrayPictureThatTheTrayIconShows) {
  window.values().GPSAktiv = true;
  // Two null images compare equal, so without this check a missing frame file could let the
  // comparisons below pass.
  ASSERT_FALSE(frame(11).isNull());
  tickAt(0);
  EXPECT_EQ(trayPicture(), frame(11)) << "no fix blinks between frames 11 and 12";
  tickAt(1);
  EXPECT_EQ(trayPicture(), frame(11)) << "odd seconds leave the picture";
  tickAt(2);
  EXPECT_EQ(trayPicture(), frame(12));
  // The tray icon's copy has to follow in the same tick as the picture in the window.
  EXPECT_EQ(parts.windowServices().services().targets.trayPicture().toImage().convertToFormat(QImage::Format_RGB32),
            frame(12));

  // Without a connection the picture stays.
  window.values().GPSAktiv = false;
  // Second 4 is even and would bring the next change, so only the missing connection can hold the
  // picture at frame 12.
  tickAt(4);
  EXPECT_EQ(trayPicture(), frame(12));
}

TEST_F(ProgramHousekeepingTest, TheMainWindowIsKeptInFrontOnlyOverTheMinimisedBarOfTheAlternativeDesign) {
  ProgramValues& values = window.values();
  values.settings.EinstCheck[kImVordergrund] = true;
  values.AltDesignActive = true;
  // Second 10 is a multiple of ten and the setting and design are right, so the bar's state alone
  // decides here.
  tickAt(10);
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the bar is not minimised";

  parts.windowServices().touch().loader().zustand().TouchMinimiert = true;
  tickAt(12);
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "only on multiples of ten";
  // Qt hides a shown window when its flags change, so the test notes the place and then checks
  // that the window is visible again and has not moved.
  const QRect place = window.geometry();
  tickAt(20);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), place);
}

// The traffic receiver's station search reaches the emulated receiver's records: a change of
// station sends them once more, an outage has the linked navigation program announced anew.
TEST_F(ProgramPartsTest, TheStationSearchRepeatsTheEmulatedReceiversRecords) {
  SenderSaetze& saetze = parts.housekeeping().stationRecords();
  // A type set by hand as already announced, so that keeping it and resetting it to 0 can be told
  // apart.
  saetze.angekuendigterTyp = 3;
  VerkehrsZustand& verkehr = parts.traffic().zustand();
  // The search stands on slot 1 and the test gives only slot 2 a frequency, so the step has a
  // station to go on to.
  verkehr.SenderNr = 1;
  verkehr.SenderTabelle[2].frequenz = 1015;
  clock.advanceMs(20000);
  TmcSenderSuche& suche = parts.traffic().senderSuche();
  suche.schritt();
  ASSERT_EQ(verkehr.SenderNr, 2) << "the search went on to the second slot";
  EXPECT_EQ(saetze.wiederholungen, 1);
  EXPECT_EQ(saetze.angekuendigterTyp, 3) << "a change of station keeps the announced program";

  suche.nachAusfall();
  EXPECT_EQ(saetze.angekuendigterTyp, 0);
}

// The start-up goes on while the notice shows; it clears the dialog parameter at once, and the
// notice still remembers its tick.
TEST_F(ProgramPartsTest, TheSpeedCameraNoticeKeepsItsNumberWhileTheStartUpGoesOn) {
  ProgramValues& values = window.values();
  values.texts.SprachTexte[165][kMessageColumn] = QStringLiteral("Blitzer");
  values.ProgrammName = QStringLiteral("Korvian");
  // No page window has been set, so the notice opens directly instead of waiting for the welcome
  // pages.
  parts.showSpeedCameraHint();
  values.DialogParameter = 0;
  HintDialog* hint = window.findChild<HintDialog*>();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->windowTitle(), QStringLiteral("Blitzer - Korvian"));
  hint->Check1().setChecked(true);
  hint->Command1().click();
  EXPECT_TRUE(values.settings.EinstCheck[HintDialog::kSpeedCameraHint]);
  // `WA_DeleteOnClose` deletes the notice through a deferred event. No event loop runs here, so
  // the event is delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window.findChild<HintDialog*>(), nullptr) << "the answered notice is gone";
}

TEST_F(ProgramPartsTest, AtTheEndEveryWindowButTheMainOneCloses) {
  // A widget without a parent is a top-level window that no part knows, so only the final sweep
  // can close it. Closing merely hides it, as `WA_DeleteOnClose` is not set, and the object stays
  // valid on the stack.
  QWidget statistics;
  statistics.show();

  parts.unloadOtherWindows();
  EXPECT_FALSE(statistics.isVisible());
  EXPECT_TRUE(window.isVisible());
}

// Way points carry the row of the group "WayPoints", so its Active flag rules their display.
TEST_F(ProgramPartsTest, WayPointsCarryTheRowOfTheirGroup) {
  std::vector<PoiGruppenZeile>& gruppen = parts.poi().anzeige().POIGruppen;
  // Five rows, of which 0, 1 and 3 get a key in column 3. The wanted key is the third one filled
  // but stands in row 3, so the result has to be the row's index, not a count of filled rows.
  gruppen.assign(5, PoiGruppenZeile{});
  for (const auto& [zeile, schluessel] : {std::pair{0, "Traffic"}, {1, "Tankstellen"}, {3, "WayPoints"}}) {
    gruppen[zeile][3] = QString::fromLatin1(schluessel);
  }
  // Calling an empty `std::function` would throw, so the link made in `connectPoi` is checked
  // first.
  ASSERT_TRUE(parts.mapWindowParts().wayPointsZeile);
  EXPECT_EQ(parts.mapWindowParts().wayPointsZeile(), 3);
  // Only rows 0 and 1 remain, so the key is gone and the same callback, searching anew, falls back
  // to 0.
  gruppen.resize(2);
  EXPECT_EQ(parts.mapWindowParts().wayPointsZeile(), 0) << "no such row yet";
}

}  // namespace
}  // namespace korvian
