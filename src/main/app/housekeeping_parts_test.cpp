// The housekeeping tick in the program: the tray frames on the main window's tray picture, and
// the main window kept in front.
#include "main/app/housekeeping_parts.h"

#include "common/clock.h"
#include "common/testing/widget_application.h"
#include "main/app/program_parts.h"
#include "main/gps/clock_shift.h"
#include "main/shell/gps_window.h"
#include "main/shell/settings_store.h"
#include "main/shell/testing/recording_prompts.h"
#include "main/shell/window_control.h"
#include "platform/registry.h"
#include "platform/testing/fake_clock_setter.h"
#include "platform/testing/fake_sound_player.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Index in `EinstCheck` of the setting that keeps the main window in front.
constexpr int kImVordergrund = 220;

// Runs the real program parts over a main window whose program folder and registry store lie in a
// temporary folder, with the clock set by hand.
class ProgramHousekeepingTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, `parts_` included, so the values set here reach
  // only what reads them later, such as the tick.
  ProgramHousekeepingTest() {
    ProgramValues& values = window_.values();
    values.setProgrammPfad(folder_.path());
    takeDialogDefaults(values.settings);
    values.clock = &clock_;
    values.clockShift = &clockShift_;
    const QDir frames(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/TMCInfo"));
    QDir(folder_.path()).mkpath(QStringLiteral("Data/TMCInfo"));
    // The tests compare the tray picture with these same copies, so they hold for whatever the
    // template frames show.
    for (const QString& name : frames.entryList({QStringLiteral("Tray*.bmp")})) {
      QFile::copy(frames.filePath(name), folder_.filePath(QStringLiteral("Data/TMCInfo/") + name));
    }
  }

  // The tick at the given second of 12:00.
  void tickAt(int second) {
    clock_.set(QDateTime(QDate(2026, 12, 13), QTime(12, 0, second)));
    parts_.housekeepingTick();
  }
  QImage trayPicture() const {
    const WindowControl* tray = window_.control(QStringLiteral("TrayBild"));
    // Both sides are converted to one format, because `QImage` treats pictures of different
    // formats as unequal.
    return tray != nullptr ? tray->pixmap().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
  }
  QImage frame(int number) const {
    return QImage(folder_.filePath(QStringLiteral("Data/TMCInfo/Tray%1.bmp").arg(number)))
        .convertToFormat(QImage::Format_RGB32);
  }

  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir folder_;
  // Stands before `window_`, so that the store already points into the temporary folder when the
  // window is built.
  Registry::ScopedStoreFolder store_{folder_.path()};
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  ManualClock clock_{QDateTime(QDate(2026, 12, 13), QTime(12, 0))};
  testing::FakeClockSetter setter_;
  ClockShift clockShift_{clock_, setter_};
  testing::FakeSoundPlayer sound_;
  ProgramParts parts_{window_, nullptr, clockShift_, sound_};
};

TEST_F(ProgramHousekeepingTest, EvenSecondsAnimateTheTrayPictureThatTheTrayIconShows) {
  window_.values().GPSAktiv = true;
  // A missing file gives a null image, and two null images compare equal, so without this check
  // the comparisons below could pass on nothing.
  ASSERT_FALSE(frame(11).isNull());
  tickAt(0);
  EXPECT_EQ(trayPicture(), frame(11)) << "no fix blinks between frames 11 and 12";
  tickAt(1);
  EXPECT_EQ(trayPicture(), frame(11)) << "odd seconds leave the picture";
  tickAt(2);
  EXPECT_EQ(trayPicture(), frame(12));
  EXPECT_EQ(parts_.windowServices().services().targets.trayPicture().toImage().convertToFormat(QImage::Format_RGB32),
            frame(12));

  // Without a connection the picture stays.
  window_.values().GPSAktiv = false;
  // Second 4 is even, so it is the missing connection that holds the picture still.
  tickAt(4);
  EXPECT_EQ(trayPicture(), frame(12));
}

// Each early tick lacks one condition: at 10 the bar is not minimised, at 12 the second is no
// multiple of ten. At 20 the setting, the design, the bar and the second all agree.
TEST_F(ProgramHousekeepingTest, TheMainWindowIsKeptInFrontOnlyOverTheMinimisedBarOfTheAlternativeDesign) {
  ProgramValues& values = window_.values();
  values.settings.EinstCheck[kImVordergrund] = true;
  values.AltDesignActive = true;
  window_.show();
  tickAt(10);
  EXPECT_FALSE(window_.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the bar is not minimised";

  parts_.windowServices().touch().loader().zustand().TouchMinimiert = true;
  tickAt(12);
  EXPECT_FALSE(window_.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "only on multiples of ten";
  // Qt hides a shown window when its flags change, so the test also checks that it is visible
  // again at its old place.
  const QRect place = window_.geometry();
  tickAt(20);
  EXPECT_TRUE(window_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(window_.geometry(), place);
}

}  // namespace
}  // namespace korvian
