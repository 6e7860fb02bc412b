/*
 * Checks the window services against a real main window with a fake display and a fake gamma
 * layer, and once through the complete program parts. The fixture keeps plain pointers into the
 * fakes, which the parts own, to set the active window and read the dimming. The cases cover the
 * lifetime of the published gamma layer, the dimming test, key and tray forwarding, and loading
 * and unloading the touch form.
 */
#include "main/app/windows/window_service_parts.h"

#include "main/app/wiring/program_parts.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/main_window/apply_settings.h"
#include "platform/testing/fake_clock_setter.h"

#include "common/testing/widget_application.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_display_gamma.h"
#include "platform/testing/fake_sound_player.h"
#include "platform/testing/fake_window_system.h"

#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The program's window services over a real main window, a display in memory and its gamma.
class WindowServicePartsTest : public ::testing::Test {
 protected:
  WindowServicePartsTest() {
    ProgramValues& values = window_.values();
    // Three hundred empty entries make the indexes used here, 92 and 242, valid.
    values.settings.EinstWerte[1] = QStringList(300, QString());
    values.settings.EinstFarben[1] = QStringList(300, QString());
    // The dimming test below expects 65/255 from this value: 255 - 190 = 65.
    values.settings.EinstWerte[1][242] = QStringLiteral("190");
    auto windows = std::make_unique<testing::FakeWindowSystem>();
    windows->compositor = false;
    // Taken before the move below; afterwards the parts own the fake and the pointer is good only
    // while they live.
    windows_ = windows.get();
    auto gamma = std::make_unique<testing::FakeDisplayGamma>();
    gamma_ = gamma.get();
    parts_ = std::make_unique<WindowServiceParts>(window_, std::move(windows), std::move(gamma));
  }

  // The order of the members matters: the application must exist before any widget, and the
  // settings store is redirected before the window is made. `parts_` comes last and so is
  // destroyed first, while the window its destructor uses still exists.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir storeFolder_;
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  testing::FakeWindowSystem* windows_ = nullptr;
  testing::FakeDisplayGamma* gamma_ = nullptr;
  std::unique_ptr<WindowServiceParts> parts_;
};

TEST_F(WindowServicePartsTest, TheGammaLayerIsTheProgramsWhileThePartsLive) {
  EXPECT_EQ(window_.values().displayGamma, gamma_);
  // Destroying the parts also frees the fake, so `gamma_` must not be followed after this.
  parts_.reset();
  EXPECT_EQ(window_.values().displayGamma, nullptr);
}

TEST_F(WindowServicePartsTest, DimmingTestShowsTheDimmingDuringThePauseOnly) {
  // Starts at the undimmed value, so the check below fails if the pause callback is never called.
  double during = 1.0;
  parts_->testDimming([&](int ms) {
    EXPECT_EQ(ms, 3000);
    during = gamma_->dimming();
  });
  // The value read inside the pause shows the dimming in force; the checks after it show that the
  // ramp, the dark state and the timer are all back at rest.
  EXPECT_DOUBLE_EQ(during, 65.0 / 255);
  EXPECT_DOUBLE_EQ(gamma_->dimming(), 1.0);
  EXPECT_FALSE(parts_->dimming().dark());
  EXPECT_FALSE(parts_->dimming().Dunkel().isActive());
}

TEST_F(WindowServicePartsTest, KeysOnTheOverlaysReachTheMainWindowsKeyHandling) {
  std::vector<std::pair<int, int>> keys;
  parts_->setKeyHandler([&](int keyCode, int shift) { keys.emplace_back(keyCode, shift); });
  parts_->dimming().WarnShow(QString(), QStringLiteral("Blitzer"));
  ASSERT_NE(parts_->dimming().WarnBild(), nullptr);
  // Qt's key and modifier must arrive translated: F5 has the virtual key code 116, and Shift is
  // bit 1 of the shift state.
  QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier);
  QApplication::sendEvent(parts_->dimming().WarnBild(), &f5);
  ASSERT_EQ(keys.size(), 1U);
  EXPECT_EQ(keys[0], std::make_pair(116, 1));
}

TEST_F(WindowServicePartsTest, LeavingTheTrayActsOnlyWhenTheIconShows) {
  std::vector<int> clicks;
  // Only the third argument is kept, since that is where the double click code travels.
  parts_->setTrayHandler([&](int, int, int x, int) { clicks.push_back(x); });
  parts_->leaveTray();
  // The icon was never shown, so leaving the tray does nothing, whereas the direct restore that
  // follows reaches the handler exactly once.
  EXPECT_TRUE(clicks.empty());
  parts_->restoreFromTray();
  EXPECT_EQ(clicks, std::vector<int>{TraySymbol::kDoubleClick});
}

// The program's parts make the services once over the display Qt shows on (none offscreen), and
// applying the settings after a restored gamma takes the dimming window away.
TEST(ProgramWindowServicesTest, ApplyingTheSettingsUnloadsTheDimmingWindow) {
  QApplication& application = testing::widgetApplication();
  Q_UNUSED(application);
  QTemporaryDir storeFolder;
  const Registry::ScopedStoreFolder scopedStore(storeFolder.path());
  testing::RecordingPrompts prompts;
  GPSWindow window(&prompts);
  window.values().setProgrammPfad(storeFolder.path());
  takeDialogDefaults(window.values().settings);
  testing::FakeClockSetter setter;
  const ClockShift clockShift(systemClock(), setter);
  testing::FakeSoundPlayer sound;
  // Declared before the parts that are given it, so it outlives them.
  dbus::ProgramBus sessionBus{QDBusConnection::sessionBus()};
  ProgramParts parts(window, nullptr, clockShift, sound, sessionBus);
  WindowServices& services = parts.windowServices().services();
  EXPECT_EQ(services.targets.mainWindow, &window);
  EXPECT_EQ(window.values().displayGamma, nullptr);

  Abdunklung& dimming = parts.windowServices().dimming();
  // Puts a warning overlay up first; without it the null check at the end would pass even if
  // applying the settings unloaded nothing.
  dimming.WarnShow(QString(), QStringLiteral("Blitzer"));
  ASSERT_NE(dimming.WarnBild(), nullptr);
  // Must be in the store before the settings are applied, because that call is what the test
  // expects to react to it.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, "Gamma", "1");
  EinstUmsetzen(window, parts);
  EXPECT_EQ(dimming.WarnBild(), nullptr);
  EXPECT_FALSE(dimming.WarnTimer().isActive());
}

}  // namespace
}  // namespace korvian

namespace korvian {
namespace {

// Adds nothing to the fixture; it only gives the touch form's cases a suite name of their own.
class WindowServicePartsTouchTest : public WindowServicePartsTest {};

TEST_F(WindowServicePartsTouchTest, TouchscreenZeigenLoadsThePlayerBarAndUnloadsIt) {
  window_.values().settings.EinstWerte[1][92].clear();
  WindowServices& services = parts_->services();
  services.TouchscreenZeigen(true);
  TouchscreenLoader& touch = parts_->touch().loader();
  ASSERT_TRUE(touch.loaded());
  EXPECT_TRUE(touch.zustand().TouchMinimiert) << "start mode 3 collapses at once";
  // Hidden on purpose, so that the last check proves the unloading shows the window again.
  window_.hide();
  services.TouchscreenZeigen(false);
  EXPECT_FALSE(touch.loaded());
  EXPECT_EQ(touch.zustand().TouchStartModus, 0);
  EXPECT_TRUE(window_.isVisible()) << "a hidden main window comes back";
}

TEST_F(WindowServicePartsTouchTest, TheSymbolComesInFrontOfAnotherProgramOnlyOnce) {
  // Stands for a window of another program in front; with 0 here `symbolVorne` would return
  // without loading.
  windows_->active = 4711;
  parts_->touch().symbolVorne();
  TouchscreenLoader& touch = parts_->touch().loader();
  ASSERT_TRUE(touch.loaded());
  // Start mode 2 is the symbol mode, and being nonzero it is also what makes the second call
  // return early.
  EXPECT_EQ(touch.zustand().TouchStartModus, 2);
  EXPECT_EQ(parts_->services().foreground.VordergrundFenster, 4711u);
  // Kept to compare identity: the same pointer after the second call means the form was not loaded
  // anew.
  Touchscreen* form = touch.form();
  parts_->touch().symbolVorne();
  EXPECT_EQ(touch.form(), form);
}

}  // namespace
}  // namespace korvian
