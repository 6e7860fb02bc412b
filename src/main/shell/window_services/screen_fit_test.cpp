#include "main/shell/window_services/screen_fit.h"
#include "main/shell/window_services/screen_scroll.h"

#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(ScreenFitTest, AFrameShrinksToTheAreaAndMovesInside) {
  const QRect small(0, 0, 800, 480);
  const QRect second(800, 24, 1024, 576);  // a second monitor below a panel
  const struct {
    QRect frame;
    QRect area;
    QSize smallest;
    QRect expected;
  } cases[] = {
      {QRect(91, -69, 618, 618), small, {}, QRect(91, 0, 618, 480)},       // centred above the top
      {QRect(100, 100, 650, 529), small, {}, QRect(100, 0, 650, 480)},     // the map window's default
      {QRect(100, 100, 400, 300), small, {}, QRect(100, 100, 400, 300)},   // fits: kept
      {QRect(-300, 300, 400, 300), small, {}, QRect(0, 180, 400, 300)},    // beside and below
      {QRect(700, 100, 400, 300), small, {}, QRect(400, 100, 400, 300)},   // over the right edge
      {QRect(0, 0, 1200, 900), small, QSize(700, 520), QRect(0, 0, 800, 520)},  // minimum beyond
      {QRect(900, 0, 650, 529), second, {}, QRect(900, 24, 650, 529)},     // below the panel
      {QRect(50, 50, 650, 529), QRect(), {}, QRect(50, 50, 650, 529)},     // no screen: as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fittedFrame(c.frame, c.area, c.smallest), c.expected)
        << c.frame.x() << "," << c.frame.y() << " " << c.frame.width() << "x" << c.frame.height();
  }
}

TEST(ScreenFitTest, TheNearestScreenGivesTheArea) {
  testing::widgetApplication();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(availableAreaNear(QRect(-5000, -5000, 10, 10)), available);
  EXPECT_EQ(availableAreaNear(available), available);
}

// Shown through the application's filter, a window larger than the screen fits it, a small one
// keeps its size and place, and one that cannot shrink starts at the screen's top-left corner.
TEST(ScreenFitTest, WindowsFitAsTheyAreShown) {
  QApplication& application = testing::widgetApplication();
  ScreenFitter fitter;
  application.installEventFilter(&fitter);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

  QWidget large;
  large.setGeometry(area.left() + 100, area.top() - 50, area.width() + 200, area.height() + 100);
  large.show();
  EXPECT_TRUE(area.contains(large.frameGeometry())) << large.frameGeometry().width();

  QWidget small;
  const QRect place(area.left() + 20, area.top() + 30, area.width() / 2, area.height() / 2);
  small.setGeometry(place);
  small.show();
  EXPECT_EQ(small.geometry().size(), place.size());
  EXPECT_TRUE(area.contains(small.frameGeometry()));

  QWidget stiff;
  stiff.setMinimumSize(area.width() + 40, area.height() + 40);
  stiff.move(area.left() + 60, area.top() + 60);
  stiff.show();
  EXPECT_EQ(stiff.frameGeometry().topLeft(), area.topLeft());
  application.removeEventFilter(&fitter);
}

// A shown window that its own code places above the screen comes back below the screen's top,
// where its title bar can be reached; one placed lower keeps its place.
TEST(ScreenFitTest, AWindowPlacedAboveTheScreenLaterComesBack) {
  QApplication& application = testing::widgetApplication();
  ScreenFitter fitter;
  application.installEventFilter(&fitter);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget window;
  window.setGeometry(area.left() + 20, area.top() + 20, area.width() / 2, area.height() / 2);
  window.show();
  window.move(area.left() + 30, area.top() - 22);
  EXPECT_TRUE(testing::waitUntil([&] { return window.frameGeometry().top() == area.top(); }))
      << window.frameGeometry().top();
  EXPECT_EQ(window.frameGeometry().left(), area.left() + 30);
  window.move(area.left() + 40, area.top() + 50);
  QApplication::processEvents();
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(area.left() + 40, area.top() + 50));
  application.removeEventFilter(&fitter);
}

// A window whose smallest size exceeds the screen (by its layout or set by hand) shrinks into it
// and scrolls: its last button, out of sight at first, is brought into view and clicked.
TEST(ScreenFitTest, AWindowLargerThanItsScreenAtLeastScrolls) {
  QApplication& application = testing::widgetApplication();
  ScreenFitter fitter;
  application.installEventFilter(&fitter);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

  QWidget laidOut;
  auto* column = new QVBoxLayout(&laidOut);
  auto* top = new QPushButton(QStringLiteral("top"));
  top->setMinimumHeight(area.height());
  column->addWidget(top);
  auto* laidOutLast = new QPushButton(QStringLiteral("last"));
  column->addWidget(laidOutLast);

  QWidget byHand;
  byHand.setMinimumSize(area.width() + 40, area.height() + 40);
  auto* byHandLast = new QPushButton(QStringLiteral("last"), &byHand);
  byHandLast->move(area.width(), area.height());
  auto* hidden = new QPushButton(QStringLiteral("hidden"), &byHand);
  hidden->hide();

  for (QWidget* window : {&laidOut, &byHand}) {
    window->show();
    SCOPED_TRACE(window == &laidOut ? "laid out" : "by hand");
    EXPECT_TRUE(area.contains(window->frameGeometry())) << window->frameGeometry().height();
    auto* scroll = window->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QPushButton* last = window == &laidOut ? laidOutLast : byHandLast;
    ASSERT_TRUE(scroll->isAncestorOf(last));
    EXPECT_TRUE(last->isVisible());
    scroll->ensureWidgetVisible(last);
    const QPoint middle = last->mapTo(window, last->rect().center());
    EXPECT_TRUE(window->rect().contains(middle)) << middle.x() << "," << middle.y();
    int clicks = 0;
    QObject::connect(last, &QPushButton::clicked, [&clicks] { ++clicks; });
    last->click();
    EXPECT_EQ(clicks, 1);
  }
  EXPECT_TRUE(hidden->isHidden());
  // Shown again, the window keeps its one scroll area.
  byHand.hide();
  byHand.show();
  EXPECT_EQ(byHand.findChildren<QScrollArea*>().size(), 1);
  application.removeEventFilter(&fitter);
}

// Qt's own dialogs keep their parts where they put them: a file dialog moved into a scroll area
// no longer gives back the file chosen.
TEST(ScreenFitTest, QtsOwnDialogsAreNeverMadeToScroll) {
  testing::widgetApplication();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QFileDialog files;
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.setMinimumSize(area.width() + 40, area.height() + 40);
  QMessageBox box;
  box.setMinimumSize(area.width() + 40, area.height() + 40);
  for (QWidget* dialog : std::initializer_list<QWidget*>{&files, &box}) {
    EXPECT_FALSE(letContentsScroll(*dialog));
    EXPECT_EQ(dialog->findChild<QScrollArea*>(), nullptr);
  }
}

}  // namespace
}  // namespace korvian
