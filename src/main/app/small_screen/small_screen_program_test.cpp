// The program on the car-PC screens 800x480 and 1024x600: a private X display of that size with
// a window manager, the real program object started twice, and every window that a menu item or
// key opens checked to lie within the screen with each of its buttons reachable. The screenshots
// of the run stay below the build folder (screenshots/small_screen/<size>/).

#include "common/testing/event_wait.h"
#include "main/app/korvian_program.h"
#include "main/designs/demoscreen.h"
#include "main/shell/gps_window.h"
#include "main/shell/main_menus.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/testing/private_x_display.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

namespace korvian {
namespace {

using testing::kEventWaitMs;
using testing::waitUntil;

constexpr int kSettleMs = 150;  // a window whose frame stays put this long is placed

// One window as the walk found it.
struct SeenWindow {
  QString name;
  QRect frame;
  QStringList unreachable;  // buttons that cannot be clicked
  QString shownTitle;       // the title the window manager shows
};

QString describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

std::set<QWidget*> visibleWindows() {
  std::set<QWidget*> shown;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = widget->windowType();
    if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool)) shown.insert(widget);
  }
  return shown;
}

GPSWindow* mainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = dynamic_cast<GPSWindow*>(widget)) return window;
  }
  return nullptr;
}

// A button can be clicked when its middle lies inside every widget around it up to the window
// and the screen, or inside a scroll area that lies on the screen (scrolling brings it in).
bool reachable(const QAbstractButton& button, const QRect& screen) {
  const QPoint middle = button.mapToGlobal(button.rect().center());
  for (const QWidget* around = button.parentWidget(); around != nullptr; around = around->parentWidget()) {
    if (const auto* scroll = qobject_cast<const QAbstractScrollArea*>(around)) {
      return screen.contains(QRect(scroll->mapToGlobal(QPoint(0, 0)), scroll->size()));
    }
    if (!QRect(around->mapToGlobal(QPoint(0, 0)), around->size()).contains(middle)) return false;
    if (around->isWindow()) break;
  }
  return screen.contains(middle);
}

class SmallScreenProgramTest : public ::testing::TestWithParam<QSize> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home_.filePath("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home_.filePath("config").toLocal8Bit());
    qputenv("KORVIAN_CONFIG_HOME", home_.filePath("config").toLocal8Bit());
    application_ = &korvian::testing::x11Application(GetParam());
    if (!korvian::testing::privateXDisplay().ready()) {
      GTEST_SKIP() << korvian::testing::privateXDisplay().error().toStdString();
    }
    bus_ = std::make_unique<dbus::testing::PrivateSessionBus>();
    ASSERT_TRUE(bus_->isRunning()) << bus_->error().toStdString();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toLocal8Bit());
    screen_ = QGuiApplication::primaryScreen()->availableGeometry();
    shots_ = QStringLiteral(KORVIAN_BUILD_DIR "/screenshots/small_screen/%1x%2")
                 .arg(GetParam().width())
                 .arg(GetParam().height());
    QDir(shots_).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(shots_));
  }

  // Waits until the window is shown by the window manager and its frame holds still.
  static bool placed(QWidget& window) {
    QRect last;
    int still = 0;
    return waitUntil([&] {
      if (!window.isVisible() || window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) return false;
      const QRect now = window.frameGeometry();
      still = now == last ? still + 1 : 0;
      last = now;
      if (still * 10 < kSettleMs) {
        QThread::msleep(10);
        return false;
      }
      return true;
    });
  }

  SeenWindow examine(QWidget& window, const QString& name) {
    SeenWindow seen{name, window.frameGeometry(), {}, {}};
    seen.shownTitle = QString::fromUtf8(korvian::testing::privateXDisplay().run(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_NAME")}));
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
      if (button->isVisibleTo(&window) && !reachable(*button, screen_)) {
        seen.unreachable << (button->text().isEmpty() ? button->objectName() : button->text());
      }
    }
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    window.grab().save(QDir(shots_).filePath(file + QStringLiteral(".png")));
    seenWindows_.push_back(seen);
    return seen;
  }

  void expectWithin(const SeenWindow& seen) const {
    EXPECT_TRUE(screen_.contains(seen.frame)) << seen.name.toStdString() << " at " << describe(seen.frame).toStdString()
                                              << " on " << describe(screen_).toStdString();
    EXPECT_TRUE(seen.unreachable.isEmpty()) << seen.name.toStdString() << ": " << seen.unreachable.join(", ").toStdString();
    EXPECT_LE(seen.shownTitle.count(QStringLiteral("Korvian")), 1) << seen.shownTitle.toStdString();
  }

  // Opens windows by `open` (a menu click or key, modal or not), examines every window it
  // shows and closes them again.
  void visit(const QString& name, const std::function<void()>& open) {
    const std::set<QWidget*> before = visibleWindows();
    bool done = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      std::vector<QPointer<QWidget>> opened;
      for (QWidget* window : visibleWindows()) {
        if (!before.contains(window)) opened.emplace_back(window);
      }
      if (opened.empty()) return;
      poll.stop();
      int number = 0;
      for (const QPointer<QWidget>& window : opened) {
        if (window.isNull() || !placed(*window)) continue;
        const QString shown = opened.size() == 1 ? name : name + QStringLiteral(" %1").arg(++number);
        expectWithin(examine(*window, shown + QStringLiteral(" (") + window->windowTitle() + QLatin1Char(')')));
      }
      for (const QPointer<QWidget>& window : opened) {
        if (!window.isNull()) window->close();
      }
      done = true;
    });
    poll.start();
    QTimer::singleShot(0, open);
    EXPECT_TRUE(waitUntil([&] { return done; })) << name.toStdString() << " showed no window";
    poll.stop();
    waitUntil([&] { return QApplication::activeModalWidget() == nullptr; });
  }

  // Starts the program, runs `during` once it runs and ends it as SIGTERM does.
  void runProgram(const std::function<void(GPSWindow&)>& during) {
    const QDBusConnection noSystemBus =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=") + home_.filePath("no-system-bus"),
                                      QStringLiteral("no-system-bus"));
    KorvianProgram program(QDBusConnection::sessionBus(), noSystemBus, QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR));
    bool ran = false;
    QTimer start;
    start.setInterval(50);
    QObject::connect(&start, &QTimer::timeout, [&] {
      GPSWindow* window = mainWindow();
      // Running: the start-up is over once the main loop is the only one.
      if (ran || window == nullptr || !window->isVisible() || QThread::currentThread()->loopLevel() != 1 ||
          QApplication::activeModalWidget() != nullptr) {
        return;
      }
      ran = true;
      start.stop();
      during(*window);
      std::raise(SIGTERM);
    });
    start.start();
    QTimer::singleShot(0, [this] { welcomePages(); });
    EXPECT_EQ(program.run({}), 0);
    EXPECT_TRUE(ran);
  }

  // The welcome pages of the first start: within the screen, their controls on it, Esc closes.
  void welcomePages() {
    Demoscreen* pages = nullptr;
    if (!waitUntil([&] {
          for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = dynamic_cast<Demoscreen*>(window); found != nullptr && found->isVisible()) pages = found;
          }
          return pages != nullptr;
        })) {
      return;
    }
    QPointer<Demoscreen> shown(pages);
    ASSERT_TRUE(placed(*pages));
    SeenWindow seen = examine(*pages, QStringLiteral("Willkommen"));
    for (const int control : {Demoscreen::kStartButton, Demoscreen::kNextButton}) {
      const QRect drawn = pages->DImage(control).rect;
      const QRect onScreen(pages->mapToGlobal((QPointF(drawn.topLeft()) * pages->shownScale()).toPoint()),
                           (QSizeF(drawn.size()) * pages->shownScale()).toSize());
      if (!screen_.contains(onScreen)) seen.unreachable << QString::number(control);
    }
    expectWithin(seen);
    welcomeSeen_ = true;
    QTest::keyClick(pages, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return shown.isNull() || !shown->isVisible(); })) << "Esc leaves the pages open";
  }

  void expectMainWindowWithin(GPSWindow& window, const QString& name) {
    ASSERT_TRUE(placed(window));
    const SeenWindow seen = examine(window, name);
    expectWithin(seen);
    EXPECT_GE(seen.frame.width(), 200);
    EXPECT_GE(seen.frame.height(), 200);
  }

  QTemporaryDir home_;
  QApplication* application_ = nullptr;
  std::unique_ptr<dbus::testing::PrivateSessionBus> bus_;
  QRect screen_;
  QString shots_;
  bool welcomeSeen_ = false;
  std::vector<SeenWindow> seenWindows_;
};

TEST_P(SmallScreenProgramTest, EveryWindowFitsTheScreenOnTheFirstAndALaterStart) {
  runProgram([this](GPSWindow& window) {
    expectMainWindowWithin(window, QStringLiteral("Hauptfenster, erster Start"));
    const struct {
      const char* name;
      MenuArray array;
      int index;
    } items[] = {
        {"Einstellungen", MenuArray::MEinst, 20},  {"GPS Empfänger", MenuArray::MEinst, 2},
        {"Systemcheck", MenuArray::MEinst, 3},     {"Assistent", MenuArray::MEinst, 0},
        {"Kartenansicht", MenuArray::MKarte, 2},   {"Karten Import", MenuArray::MKarte, 4},
        {"Verkehr und POI", MenuArray::MPOI, 3},   {"POI Mini Anzeige", MenuArray::MPOI, 2},
        {"POI Import", MenuArray::MPOI, 6},        {"POI Einstellungen", MenuArray::MPOI, 7},
        {"Statistik", MenuArray::MExtra, 5},       {"Info", MenuArray::Minfo, 6},
    };
    for (const auto& item : items) {
      visit(QString::fromUtf8(item.name), [&window, &item] { window.menus().click(item.array, item.index); });
    }
  });
  EXPECT_TRUE(welcomeSeen_) << "the first start shows the welcome pages";
  runProgram([this](GPSWindow& window) { expectMainWindowWithin(window, QStringLiteral("Hauptfenster, zweiter Start")); });
  for (const SeenWindow& seen : seenWindows_) {
    std::printf("%s: %s\n", seen.name.toUtf8().constData(), describe(seen.frame).toUtf8().constData());
  }
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, SmallScreenProgramTest, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace korvian
