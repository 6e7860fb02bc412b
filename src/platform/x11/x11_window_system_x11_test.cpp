// Other programs' windows placed, raised, minimised, closed and stripped of their frame, on an
// Xvfb with openbox of the test's own.
#include "platform/display/x11_window_system.h"

#include "common/testing/event_wait.h"
#include "platform/testing/private_x_display.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace korvian {
namespace {

// How long a shown window is given to be framed before it is shown again.
constexpr int kWiederMs = 5000;

// A window standing for another program's; it records close requests and accepts them.
class ProgramWindow : public QWidget {
 public:
  explicit ProgramWindow(const QString& title) {
    setWindowTitle(title);
    resize(300, 200);
  }
  int closeRequests = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closeRequests;
    event->accept();
  }
};

class X11WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::privateXDisplay().ready()) << testing::privateXDisplay().error().toStdString();
    ASSERT_TRUE(windows_.available());
  }
  // Shows a window and waits until the window manager has framed it and it is exposed; shown
  // again now and then, as a busy window manager may miss the first mapping.
  void showAndWait(QWidget& window) {
    window.show();
    QElapsedTimer seit;
    seit.start();
    ASSERT_TRUE(testing::waitUntil([&] {
      if (seit.elapsed() > kWiederMs) {
        window.hide();
        window.show();
        seit.restart();
      }
      return window.windowHandle() && window.windowHandle()->isExposed() && window.frameGeometry() != window.geometry();
    }));
  }

  QApplication& application_ = testing::x11Application();
  X11WindowSystem windows_;
};

TEST_F(X11WindowSystemTest, PlacesAnotherWindowWithoutActivatingIt) {
  ProgramWindow program(QStringLiteral("Garmin Mobile PC test"));
  ProgramWindow front(QStringLiteral("In front"));
  showAndWait(program);
  showAndWait(front);
  int polls = 0;
  // Asked again now and then: a busy window manager may not focus the window at once.
  ASSERT_TRUE(testing::waitUntil([&] {
    if (polls++ % 20 == 0) windows_.activate(front.winId());
    return windows_.activeWindow() == front.winId();
  }));
  ASSERT_TRUE(windows_.placeWindow(program.winId(), QRect(120, 90, 420, 310)));
  EXPECT_TRUE(testing::waitUntil([&] { return program.geometry() == QRect(120, 90, 420, 310); }))
      << program.geometry().x() << "," << program.geometry().y() << " " << program.width() << "x"
      << program.height();
  EXPECT_EQ(windows_.activeWindow(), front.winId());

  ASSERT_TRUE(windows_.raiseWindow(program.winId()));
  EXPECT_TRUE(testing::waitUntil([&] {
    const auto list = windows_.clientWindows();
    return !list.empty() && list.front().handle == program.winId();
  }));
  EXPECT_EQ(program.geometry(), QRect(120, 90, 420, 310));
}

TEST_F(X11WindowSystemTest, PlacesAWindowWithItsFrame) {
  ProgramWindow program(QStringLiteral("Garmin Mobile PC test"));
  showAndWait(program);
  ASSERT_TRUE(windows_.placeFrame(program.winId(), QRect(100, 80, 500, 400)));
  EXPECT_TRUE(testing::waitUntil([&] { return program.frameGeometry() == QRect(100, 80, 500, 400); }))
      << program.frameGeometry().x() << "," << program.frameGeometry().y() << " "
      << program.frameGeometry().width() << "x" << program.frameGeometry().height();
  // The title bar lies inside the rectangle.
  EXPECT_GT(program.geometry().top(), 80);
}

TEST_F(X11WindowSystemTest, MinimisesAndRestores) {
  ProgramWindow program(QStringLiteral("Garmin Mobile PC test"));
  showAndWait(program);
  ASSERT_TRUE(windows_.iconify(program.winId()));
  EXPECT_TRUE(testing::waitUntil([&] { return program.isMinimized(); }));
  ASSERT_TRUE(windows_.restore(program.winId()));
  EXPECT_TRUE(testing::waitUntil([&] { return !program.isMinimized() && program.windowHandle()->isExposed(); }));
}

TEST_F(X11WindowSystemTest, FrameTakenOffAndGivenBack) {
  ProgramWindow program(QStringLiteral("AutoMapa test"));
  showAndWait(program);
  const QString id = QString::number(program.winId());
  auto extents = [&] {
    return testing::privateXDisplay().run(QStringLiteral("xprop"), {"-id", id, "_NET_FRAME_EXTENTS"}).trimmed();
  };
  const QByteArray framed = extents();
  ASSERT_TRUE(windows_.setDecorated(program.winId(), false));
  EXPECT_TRUE(testing::waitUntil([&] { return extents().endsWith("= 0, 0, 0, 0"); })) << extents().toStdString();
  ASSERT_TRUE(windows_.setDecorated(program.winId(), true));
  EXPECT_TRUE(testing::waitUntil([&] { return extents() == framed; })) << framed.toStdString();
}

TEST_F(X11WindowSystemTest, CloseIsAskedOfThatWindowOnly) {
  ProgramWindow program(QStringLiteral("Garmin Mobile PC test"));
  ProgramWindow front(QStringLiteral("In front"));
  showAndWait(program);
  showAndWait(front);
  windows_.activate(front.winId());
  ASSERT_TRUE(windows_.requestClose(program.winId()));
  EXPECT_TRUE(testing::waitUntil([&] { return program.closeRequests == 1 && !program.isVisible(); }));
  EXPECT_EQ(front.closeRequests, 0);
  EXPECT_TRUE(front.isVisible());
}

}  // namespace
}  // namespace korvian
