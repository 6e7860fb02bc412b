// The touch form against a real X server: an Xvfb with openbox of the test's own, with and
// without the compositing manager picom.
#include "main/designs/touchscreen/touchscreen.h"

#include "common/testing/event_wait.h"
#include "main/designs/dimming/screen_dimming.h"
#include "main/designs/dimming/window_services_dimming_host.h"
#include "main/designs/touchscreen/touchscreen_loader.h"
#include "main/designs/touchscreen/window_services_touch_host.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/recording_prompts.h"
#include "main/shell/window_services/window_services.h"
#include "platform/display/x11_window_system.h"
#include "platform/settings/registry.h"
#include "platform/testing/private_x_display.h"
#include "platform/testing/x_compositor.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The members build on each other in the order they stand: the application before any widget, the
// window before the services and hosts that refer to it. Destruction runs backwards, so the
// compositor goes first and the window outlives its users.
class TouchscreenX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so a machine without a usable X server reports
    // the server's own error text.
    ASSERT_TRUE(testing::privateXDisplay().ready()) << testing::privateXDisplay().error().toStdString();
    ASSERT_TRUE(windows_.available());
    window_.values().setProgrammPfad(program_.path());
    takeDialogDefaults(window_.values().settings);
    // Cleared after the defaults are taken, so the entry is empty at the start whatever they put
    // there.
    window_.values().settings.EinstWerte[1][92].clear();
    window_.MoveWindow(1500, 1500, 9600, 6000);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_, testing::eventWaitMs()));
    // Set after construction, because the targets given to the constructor below carry only the
    // main window.
    services_.targets.trayPicture = [] {
      QPixmap symbol(32, 32);
      symbol.fill(Qt::red);
      return symbol;
    };
  }
  // Runs after a failed test too, and after the test that never started the compositor.
  void TearDown() override { compositor_.stop(); }

  // The window's opacity 0..255, or -1 while it has none.
  int opacity(const QString& id) {
    // Without the property the tool's answer has no "= number" part, and the result is -1.
    const QByteArray text =
        testing::xWindowTool(QStringLiteral("xprop"), id, {QStringLiteral("_NET_WM_WINDOW_OPACITY")});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("= (\\d+)")).match(QString::fromLatin1(text));
    if (!match.hasMatch()) return -1;
    // The property is a 32-bit value with 4294967295 as fully opaque, too large for an int, hence
    // the double. 220 of 255 is stored as 3705461980 and comes back as 220; rounding absorbs a
    // truncated store.
    return static_cast<int>(std::lround(match.captured(1).toDouble() * 255 / 4294967295.0));
  }

  QApplication& application_ = testing::x11Application();
  QTemporaryDir storeFolder_;
  // Declared after its folder, so the scope ends before the folder is deleted.
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  QTemporaryDir program_;
  X11WindowSystem windows_;
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  // The lambda is called on the spot, while the services are being built; the window above it
  // already exists.
  WindowServices services_{windows_, [this] {
                             WindowServiceTargets targets;
                             targets.mainWindow = &window_;
                             return targets;
                           }()};
  WindowServicesDimmingHost dimmingHost_{services_, windows_, window_, {}};
  Abdunklung dimming_{dimmingHost_, window_.values().settings, nullptr};
  WindowServicesTouchHost host_{window_, services_, windows_, dimming_};
  testing::XCompositor compositor_{windows_};
};

TEST_F(TouchscreenX11Test, WithACompositorTheBarIsAboveAllSeeThroughAndFadesOut) {
  // Started before the form is made, so the form finds compositing from its first moment.
  compositor_.start();
  TouchscreenLoader loader(window_, host_);
  loader.load(3);
  Touchscreen& form = *loader.form();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, testing::eventWaitMs()));
  const QString id = QString::number(form.winId());
  QByteArray state;
  // The window manager sets these states in its own process after the window is mapped, so the
  // test polls and keeps the last answer for the message.
  EXPECT_TRUE(testing::waitUntil([&] {
    state = testing::xWindowTool(QStringLiteral("xprop"), id, {QStringLiteral("_NET_WM_STATE")});
    return state.contains("_NET_WM_STATE_ABOVE") && state.contains("_NET_WM_STATE_SKIP_TASKBAR");
  })) << state.toStdString();
  EXPECT_TRUE(testing::waitUntil([&] { return opacity(id) == 220; })) << opacity(id);
  // Collapsed, the shape leaves out the key colour: only the symbol's picture remains.
  const QRegularExpression extents(QStringLiteral("Window shape extents:\\s+(\\d+)x(\\d+)"));
  QByteArray shape;
  // The width must be above 0, so something is left to see, and below the form's, so something is
  // really cut out.
  EXPECT_TRUE(testing::waitUntil([&] {
    shape = testing::xWindowTool(QStringLiteral("xwininfo"), id, {QStringLiteral("-shape")});
    const QRegularExpressionMatch match = extents.match(QString::fromLatin1(shape));
    return match.hasMatch() && match.captured(1).toInt() > 0 && match.captured(1).toInt() < form.width();
  })) << shape.toStdString();

  // Closing fades the opacity out before the form unloads.
  loader.unload();
  // Neither an opacity nor the -1 for a missing one, so a callback that never ran shows up as -2.
  int atUnload = -2;
  // The callback captures the form it is being passed to; that holds because it is called only
  // once the form is built. It reads the opacity while the window still has its id.
  Touchscreen closing(window_, host_, loader.zustand(), [&] { atUnload = opacity(QString::number(closing.winId())); });
  closing.Form_Load();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&closing, testing::eventWaitMs()));
  closing.Beenden_Click();
  // Checked without waiting: the fade has to be finished by the time the click handler returns.
  EXPECT_EQ(atUnload, 0);
}

TEST_F(TouchscreenX11Test, WithoutACompositorTheFormIsOpaqueAndShows) {
  ASSERT_FALSE(windows_.compositing());
  TouchscreenLoader loader(window_, host_);
  loader.zustand().TouchMenuLinks = 0;
  loader.Menu_Anzeigen();
  Touchscreen& form = *loader.form();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, testing::eventWaitMs()));
  const QString id = QString::number(form.winId());
  // No opacity property at all, which differs from one set to fully opaque (255).
  EXPECT_EQ(opacity(id), -1);
  const QByteArray map = testing::xWindowTool(QStringLiteral("xwininfo"), id, {});
  EXPECT_TRUE(map.contains("IsViewable")) << map.toStdString();
}

}  // namespace
}  // namespace korvian
