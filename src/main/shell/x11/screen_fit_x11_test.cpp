// Fitting windows to the screen on a real X server with a window manager, whose frames are only
// known once it has framed a window.
#include "main/shell/window_services/screen_fit.h"

#include "common/testing/event_wait.h"
#include "platform/testing/private_x_display.h"

#include <QDeadlineTimer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace korvian {
namespace {

constexpr int kSettleMs = 300;  // a frame that stays put this long is placed

// Waits until the window manager shows the window in its frame and the frame holds still.
bool placed(const QWidget& window) {
  QRect last;
  QDeadlineTimer still(kSettleMs);
  return testing::waitUntil([&] {
    if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) return false;
    const QRect frame = window.windowHandle()->frameGeometry();
    if (frame.height() <= window.height()) return false;  // the frame is not known yet
    if (frame != last) {
      last = frame;
      still.setRemainingTime(kSettleMs);
    }
    return still.hasExpired();
  });
}

// The first window shown has no framed window to take the frame's widths from: taller than the
// screen, it ends within it once the window manager has framed it, its title bar included, on
// the first and on a later showing.
TEST(ScreenFitX11Test, TheFirstWindowFitsOnceTheWindowManagerHasFramedIt) {
  QApplication& application = testing::x11Application();
  ASSERT_TRUE(testing::privateXDisplay().ready()) << testing::privateXDisplay().error().toStdString();
  ScreenFitter fitter;
  application.installEventFilter(&fitter);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget window;
  window.setGeometry(area.left() + 100, area.top() + 100, 650, area.height() + 49);
  for (const char* showing : {"first", "again"}) {
    SCOPED_TRACE(showing);
    window.show();
    ASSERT_TRUE(placed(window));
    const QRect frame = window.windowHandle()->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.y() << " " << frame.height() << " on " << area.height();
    window.hide();
    window.setGeometry(area.left() + 100, area.top(), 650, area.height());
  }
  application.removeEventFilter(&fitter);
}

}  // namespace
}  // namespace korvian
