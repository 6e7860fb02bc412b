// The program's parts: the speed-camera notice at start, and the program's end.
#include "main/app/program_parts.h"

#include "common/testing/widget_application.h"
#include "main/gps/clock_shift.h"
#include "main/shell/gps_window.h"
#include "main/shell/hint_dialog.h"
#include "main/shell/settings_store.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/registry.h"
#include "platform/testing/fake_clock_setter.h"
#include "platform/testing/fake_sound_player.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

class ProgramPartsTest : public ::testing::Test {
 protected:
  ProgramPartsTest() {
    window.values().setProgrammPfad(folder.path());
    takeDialogDefaults(window.values().settings);
    window.show();
  }

  // Members are built from top to bottom and destroyed in reverse: the application must exist
  // before any widget, the folder before the store that takes its path, and the window before the
  // parts that refer to it.
  QApplication& application = testing::widgetApplication();
  QTemporaryDir folder;
  const Registry::ScopedStoreFolder store{folder.path()};
  testing::RecordingPrompts prompts;
  GPSWindow window{&prompts};
  testing::FakeClockSetter setter;
  const ClockShift clockShift{systemClock(), setter};
  testing::FakeSoundPlayer sound;
  ProgramParts parts{window, nullptr, clockShift, sound};
};

// The start-up goes on while the notice shows; it clears the dialog parameter at once, and the
// notice still remembers its tick.
TEST_F(ProgramPartsTest, TheSpeedCameraNoticeKeepsItsNumberWhileTheStartUpGoesOn) {
  ProgramValues& values = window.values();
  values.texts.SprachTexte[165][kMessageColumn] = QStringLiteral("Blitzer");
  values.ProgrammName = QStringLiteral("Korvian");
  parts.showSpeedCameraHint();
  // Does what the start-up does while the notice is still open, so the tick below cannot depend on
  // this value any more.
  values.DialogParameter = 0;
  HintDialog* hint = window.findChild<HintDialog*>();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->windowTitle(), QStringLiteral("Blitzer - Korvian"));
  hint->Check1().setChecked(true);
  hint->Command1().click();
  EXPECT_TRUE(values.settings.EinstCheck[HintDialog::kSpeedCameraHint]);
  // The dialog goes through a deferred delete event, and no event loop runs here to deliver it, so
  // the test delivers it by hand before looking for the dialog again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window.findChild<HintDialog*>(), nullptr) << "the answered notice is gone";
}

TEST_F(ProgramPartsTest, AtTheEndEveryWindowButTheMainOneCloses) {
  // A widget without a parent is a top-level window of its own, so it stands for the other windows
  // that the end must close.
  QWidget statistics;
  statistics.show();

  parts.unloadOtherWindows();
  EXPECT_FALSE(statistics.isVisible());
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace korvian
