/*
 * Clicks the menus of a real GPSWindow and checks what the GPS connection behind them changes:
 * ticks, titles, labels, timers and settings. The fixture wires the window to recorded prompts, a
 * fake clock setter and a registry store in a temporary folder, so no test opens a dialog or sets
 * the PC clock. Each test starts with a new window and a connection that is built by its first
 * click.
 */
#include "main/app/gps_connection_parts.h"

#include "common/testing/widget_application.h"
#include "main/shell/gps_window.h"
#include "main/shell/settings_arrays.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/registry.h"
#include "platform/testing/fake_clock_setter.h"

#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The menus of the real main window reach the GPS connection.
class GpsConnectionPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ordner.isValid());
    ProgramValues& values = window.values();
    values.setProgrammPfad(ordner.path());
    // Has to be set before the first click, since building the connection's parts dereferences it.
    values.clockShift = &clockShift;
    takeDialogDefaults(values.settings);
    values.texts.SprachTexte[22][0] = QStringLiteral("&Verbinden");
    values.texts.SprachTexte[23][0] = QStringLiteral("&Trennen");
    // Gives the item the text for the disconnected state, which the test without a port expects to
    // find after its click.
    window.menus().item(MenuArray::MGPS, 2)->setText(values.texts.SprachTexte[22][0]);
    parts.connectMenus();
  }

  // The order of the members matters: the application comes before any widget, the folder before
  // the store in it, prompts before the window, the setter before the clock shift, and parts last.
  // They are destroyed the other way round, so parts goes before the window it refers to.
  QApplication& app = testing::widgetApplication();
  QTemporaryDir ordner;
  Registry::ScopedStoreFolder store{ordner.path()};
  testing::RecordingPrompts prompts;
  GPSWindow window{&prompts};
  testing::FakeClockSetter setter;
  ClockShift clockShift{systemClock(), setter};
  GpsConnectionParts parts{window, nullptr};
};

TEST_F(GpsConnectionPartsTest, MenusAndTheDistanceLabelReachTheConnection) {
  window.menus().click(MenuArray::MLog, 14);
  EXPECT_TRUE(window.menus().ticked(MenuArray::MLog, 14));

  window.values().settings.EinstWerte[1][45] = ordner.filePath(QStringLiteral("fahrt.log"));
  // Item 2 toggles: this click begins recording into the file set above, and the same index sent
  // straight to parts ends it.
  window.menus().click(MenuArray::MLog, 2);
  EXPECT_TRUE(parts.logRecording());
  EXPECT_TRUE(window.windowTitle().endsWith(u"fahrt.log"));
  parts.MLOG_Click(2);
  EXPECT_FALSE(parts.logRecording());

  WindowControl* kilometer = window.control(QStringLiteral("Kilometer"));
  ASSERT_NE(kilometer, nullptr);
  emit kilometer->doubleClicked();
  EXPECT_EQ(kilometer->text(), u"0.000 / 0.0 km");
}

// Without a port the connection ends at once and the program values say so.
TEST_F(GpsConnectionPartsTest, ConnectingWithoutAPortLeavesTheProgramDisconnected) {
  ProgramValues& values = window.values();
  values.settings.EinstCheck[200] = false;
  values.settings.EinstWerte[1][210] = QStringLiteral("0");
  window.menus().click(MenuArray::MGPS, 2);
  EXPECT_FALSE(values.GPSAktiv);
  EXPECT_EQ(window.menus().item(MenuArray::MGPS, 2)->text(), u"&Verbinden");
  // A loop timer still running here would mean that the failed attempt had not been wound up.
  EXPECT_FALSE(window.timer(MainTimer::AblaufTimer).isActive());
}

TEST_F(GpsConnectionPartsTest, FileDialogsGoThroughThePrompts) {
  prompts.fileAnswer = ordner.filePath(QStringLiteral("neu.log"));
  window.menus().click(MenuArray::MLog, 7);
  EXPECT_EQ(window.values().settings.EinstWerte[1][45], ordner.filePath(QStringLiteral("neu.log")));
  // Stops the test on an empty list, because last() must not be called on one.
  ASSERT_FALSE(prompts.boxes.isEmpty());
  EXPECT_TRUE(prompts.boxes.last().startsWith(u"save|"));
  EXPECT_TRUE(window.menus().item(MenuArray::MLog, 2)->isEnabled());
}

}  // namespace
}  // namespace korvian
