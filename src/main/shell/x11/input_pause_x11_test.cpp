// The pause of the user's input on a real X server with a window manager: a close the user asks
// through the window manager waits, the program's own close goes through.
#include "common/run/user_input_pause.h"

#include "common/testing/event_wait.h"
#include "platform/display/x11_window_system.h"
#include "platform/testing/private_x_display.h"
#include "platform/testing/window_activation.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Counts the close requests that reach a window's handle.
class CloseRequests final : public QObject {
 public:
  int count = 0;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) ++count;
    return QObject::eventFilter(watched, event);
  }
};

class InputPauseX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::privateXDisplay().ready()) << testing::privateXDisplay().error().toStdString();
    ASSERT_TRUE(windows_.available());
  }

  // Shows the window and waits until the window manager has it in front.
  void showAndWait(QWidget& window) {
    window.show();
    ASSERT_TRUE(testing::becomesActive(windows_, window.winId()));
  }

  QApplication& application_ = testing::x11Application();
  X11WindowSystem windows_;
};

TEST_F(InputPauseX11Test, TheUsersCloseWaitsTheProgramsOwnGoesThrough) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Pause"));
  window.resize(300, 200);
  ASSERT_NO_FATAL_FAILURE(showAndWait(window));
  CloseRequests closes;
  window.windowHandle()->installEventFilter(&closes);
  {
    const UserInputPause pause;
    window.close();
    EXPECT_FALSE(window.isVisible()) << "the program's own close was held";
    ASSERT_NO_FATAL_FAILURE(showAndWait(window));
    ASSERT_TRUE(windows_.requestClose(window.winId()));
    ASSERT_TRUE(testing::waitUntil([&] { return closes.count > 1; })) << "the close request did not arrive";
    EXPECT_TRUE(window.isVisible()) << "the user's close went through the pause";
  }
  // Without a pause the user's close goes through.
  ASSERT_NO_FATAL_FAILURE(showAndWait(window));
  const int before = closes.count;
  ASSERT_TRUE(windows_.requestClose(window.winId()));
  EXPECT_TRUE(testing::waitUntil([&] { return closes.count > before && !window.isVisible(); }));
}

}  // namespace
}  // namespace korvian
