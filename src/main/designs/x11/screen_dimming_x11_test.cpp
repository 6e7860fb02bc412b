// The dimming window against a real X server: an Xvfb with openbox of the test's own, with and
// without the compositing manager picom.
#include "main/designs/dimming/screen_dimming.h"

#include "common/testing/event_wait.h"
#include "main/designs/dimming/window_services_dimming_host.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/window_services/window_services.h"
#include "platform/display/x11_window_system.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_display_gamma.h"
#include "platform/testing/private_x_display.h"
#include "platform/testing/x_compositor.h"

#include <QRegularExpression>
#include <QTest>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A loaded machine answers slowly: every poll starts an X tool.

class ScreenDimmingX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the private X server, its window manager or an exposed main window the later checks
    // would mean nothing, so the set-up stops at the first failure.
    ASSERT_TRUE(testing::privateXDisplay().ready()) << testing::privateXDisplay().error().toStdString();
    ASSERT_TRUE(windows_.available());
    // The lists are filled up to 300 entries so that index 242 and others read by the dimming code
    // exist.
    settings_.EinstWerte[1] = QStringList(300, QString());
    settings_.EinstFarben[1] = QStringList(300, QString());
    // The darkness out of 255 that both tests check: 190 as the window's opacity, and the
    // remaining 65 as the gamma factor.
    settings_.EinstWerte[1][242] = QStringLiteral("190");
    mainWindow_.setGeometry(100, 100, 400, 300);
    mainWindow_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow_, testing::eventWaitMs()));
  }
  // Each test starts without a compositor; the second one relies on that.
  void TearDown() override { compositor_.stop(); }


  // The order of the members matters. The application must exist before the first QWidget, the
  // registry's folder is redirected before the services are built, and the services take the
  // address of mainWindow_. Destruction runs the other way round.
  QApplication& application_ = testing::x11Application();
  QTemporaryDir storeFolder_;
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  X11WindowSystem windows_;
  QWidget mainWindow_;
  // The lambda is called on the spot, only to fill in the one target these tests need.
  WindowServices services_{windows_, [this] {
                             WindowServiceTargets targets;
                             targets.mainWindow = &mainWindow_;
                             return targets;
                           }()};
  WindowServicesDimmingHost host_{services_, windows_, mainWindow_, {}};
  SettingsArrays settings_;
  testing::XCompositor compositor_{windows_};
};

TEST_F(ScreenDimmingX11Test, WithACompositorTheDarkWindowCoversTheScreenAboveAll) {
  compositor_.start();
  Abdunklung dimming(host_, settings_, nullptr);
  dimming.startDimming();
  // The timer's handler is called by hand, so the test does not wait for real ticks.
  dimming.Dunkel_Timer();
  dimming.Dunkel_Timer();
  ASSERT_TRUE(dimming.window().isVisible());
  const QString id = QString::number(dimming.window().winId());
  QByteArray state;
  // The window manager sets these properties in its own time, so they are polled rather than read
  // once.
  EXPECT_TRUE(testing::waitUntil([&] {
    state = testing::xWindowTool(QStringLiteral("xprop"), id,
                                 {QStringLiteral("_NET_WM_STATE"), QStringLiteral("_NET_WM_WINDOW_OPACITY")});
    // X opacity is a 32-bit value. 190 repeated in all four bytes, 190 * 16843009, gives
    // 3200171710.
    return state.contains("_NET_WM_STATE_ABOVE") && state.contains("_NET_WM_STATE_SKIP_TASKBAR") &&
           state.contains("= 3200171710");
  }, testing::eventWaitMs())) << state.toStdString();
  // The window manager may still be placing the window.
  QByteArray geometry;
  EXPECT_TRUE(testing::waitUntil([&] {
    geometry = testing::xWindowTool(QStringLiteral("xwininfo"), id, {});
    // The size of the whole test screen.
    return geometry.contains("Width: 1024") && geometry.contains("Height: 768");
  }, testing::eventWaitMs())) << geometry.toStdString();

  // A warning's canvas shows only what is drawn on it.
  dimming.WarnShow(QString(), QStringLiteral("Blitzer"));
  ASSERT_NE(dimming.WarnBild(), nullptr);
  const QString warnId = QString::number(dimming.WarnBild()->winId());
  QByteArray shape;
  const QRegularExpression extents(QStringLiteral("Window shape extents:\\s+(\\d+)x(\\d+)"));
  EXPECT_TRUE(testing::waitUntil([&] {
    shape = testing::xWindowTool(QStringLiteral("xwininfo"), warnId, {QStringLiteral("-shape")});
    const QRegularExpressionMatch match = extents.match(QString::fromLatin1(shape));
    // The shape must be wider than 0, so an empty one does not pass, and each side must stay more
    // than 100 below the screen's 1024 x 768.
    return match.hasMatch() && match.captured(1).toInt() > 0 && match.captured(1).toInt() < 924 &&
           match.captured(2).toInt() < 668;
  }, testing::eventWaitMs())) << shape.toStdString();
  dimming.Unload();
}

TEST_F(ScreenDimmingX11Test, WithoutACompositorTheGammaRampDims) {
  // Guards the premise: with a compositor running, the window would dim instead of the gamma ramp.
  ASSERT_FALSE(windows_.compositing());
  testing::FakeDisplayGamma gamma;
  Abdunklung dimming(host_, settings_, &gamma);
  dimming.startDimming();
  dimming.Dunkel_Timer();
  dimming.Dunkel_Timer();
  EXPECT_TRUE(dimming.dark());
  // Only one of the two ways may be active, or the screen would be darkened twice.
  EXPECT_FALSE(dimming.window().isVisible());
  // The part of the light that is left: 255 - 190 = 65.
  EXPECT_DOUBLE_EQ(gamma.dimming(), 65.0 / 255);
  dimming.Unload();
  // The ramp belongs to the display and not to the window, so unloading has to bring it back to
  // full brightness.
  EXPECT_DOUBLE_EQ(gamma.dimming(), 1.0);
}

}  // namespace
}  // namespace korvian
