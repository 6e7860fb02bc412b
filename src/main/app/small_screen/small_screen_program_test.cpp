// The program on the car-PC screens 800x480 and 1024x600: a private X display of that size with
// a window manager, the real program object started twice in one home, and every window that a
// menu item opens checked to lie within the screen with each of its buttons reachable. The
// screenshots of the run stay below the build folder (screenshots/small_screen/<size>/), and
// the list of windows with their frames is printed at the end. On the later start a receiver
// replays a capture through a pseudo-terminal while the traffic window shows the speed.

#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "main/app/wiring/korvian_program.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/app/testing/small_screen_program.h"
#include "main/designs/start_pages/demoscreen.h"
#include "main/gps/testing/capture_replay.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/hint_dialog.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/settings/settings_catalogue.h"
#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/main_window/window_control.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/serial/port_table.h"
#include "platform/settings/registry.h"
#include "platform/testing/private_x_display.h"
#include "main/traffic/window/tmc_info.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace korvian {
namespace {

using testing::describe;
using testing::frameOf;
using testing::sizeName;
using testing::visibleWindows;
using testing::waitUntil;

constexpr int kTwipsPerPixel = 15;        // a label may move by a rounded pixel
constexpr int kExpertViewCheck = 239;

// One window as the walk found it.
struct SeenWindow {
  QString name;
  QRect frame;
  QStringList unreachable;  // buttons that cannot be clicked
  QStringList faults;       // what else a user would stumble over
  QString shownTitle;       // the title the window manager shows
};

// A scroll bar inside the scrolled part of another one: the user scrolls twice.
bool scrollsInsideAScrollArea(const QAbstractScrollArea& inner) {
  if (!inner.verticalScrollBar()->isVisible()) return false;
  for (const QWidget* around = inner.parentWidget(); around != nullptr && !around->isWindow();
       around = around->parentWidget()) {
    const auto* outer = qobject_cast<const QAbstractScrollArea*>(around);
    if (outer != nullptr && outer->verticalScrollBar()->isVisible()) return true;
  }
  return false;
}

// What a user would stumble over in a window besides its place: a bare "X" standing for a value
// left to the program, scroll bars within scroll bars, a hint dialog taller than what it shows.
QStringList faultsOf(const QWidget& window) {
  QStringList faults;
  for (const QLineEdit* box : window.findChildren<QLineEdit*>()) {
    if (box->isVisibleTo(&window) && box->text() == QLatin1String("X")) faults << QStringLiteral("a box shows \"X\"");
  }
  for (const QAbstractScrollArea* scroll : window.findChildren<QAbstractScrollArea*>()) {
    if (scroll->isVisibleTo(&window) && scrollsInsideAScrollArea(*scroll)) {
      faults << QStringLiteral("scroll bars inside a scroll area: ") + scroll->metaObject()->className();
    }
  }
  // Two vertical scroll bars side by side look like one area scrolled inside another.
  QList<QRect> bars;
  for (const QScrollBar* bar : window.findChildren<QScrollBar*>()) {
    if (bar->orientation() == Qt::Vertical && bar->isVisibleTo(&window)) {
      bars << QRect(bar->mapTo(&window, QPoint(0, 0)), bar->size());
    }
  }
  for (qsizetype i = 0; i < bars.size(); ++i) {
    for (qsizetype j = i + 1; j < bars.size(); ++j) {
      const bool level = bars[i].top() < bars[j].bottom() && bars[j].top() < bars[i].bottom();
      if (level && std::abs(bars[i].center().x() - bars[j].center().x()) < 3 * bars[i].width()) {
        faults << QStringLiteral("two scroll bars side by side");
      }
    }
  }
  if (qobject_cast<const HintDialog*>(&window) != nullptr && window.layout() != nullptr) {
    const int needed = window.layout()->totalHeightForWidth(window.width());
    if (window.height() > needed + 2) faults << QStringLiteral("%1 px empty under the hint").arg(window.height() - needed);
  }
  return faults;
}

// A button can be clicked when its middle lies inside every widget around it up to the window
// and the screen, or inside a scroll area that lies on the screen (scrolling brings it in).
bool reachable(const QAbstractButton& button, const QRect& screen) {
  const QPoint middle = button.mapToGlobal(button.rect().center());
  for (const QWidget* around = button.parentWidget(); around != nullptr; around = around->parentWidget()) {
    const auto* scroll = qobject_cast<const QAbstractScrollArea*>(around->parentWidget());
    if (scroll != nullptr && around == scroll->viewport()) {
      return screen.contains(QRect(scroll->mapToGlobal(QPoint(0, 0)), scroll->size()));
    }
    if (!QRect(around->mapToGlobal(QPoint(0, 0)), around->size()).contains(middle)) return false;
    if (around->isWindow()) break;
  }
  return screen.contains(middle);
}

class SmallScreenProgramTest : public testing::SmallScreenProgram {
 protected:
  SmallScreenProgramTest() : SmallScreenProgram(QStringLiteral("small_screen")) {}

  SeenWindow examine(QWidget& window, const QString& name) {
    SeenWindow seen{name, frameOf(window), {}, faultsOf(window), {}};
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
    if (auto* settings = qobject_cast<SettingsDialog*>(&window)) examinePages(*settings, file, seen);
    seenWindows_.push_back(seen);
    return seen;
  }

  // Every page of the settings dialog in the expert view, which shows every setting; the dialog
  // closes without saving.
  void examinePages(SettingsDialog& dialog, const QString& file, SeenWindow& seen) const {
    dialog.Check(kExpertViewCheck)->setChecked(true);
    QTabWidget& tabs = dialog.EinstTab();
    for (int tab = 0; tab < tabs.count(); ++tab) {
      tabs.setCurrentIndex(tab);
      QCoreApplication::processEvents();
      for (const QString& fault : faultsOf(dialog)) seen.faults << tabs.tabText(tab) + QStringLiteral(": ") + fault;
      dialog.grab().save(QDir(shots_).filePath(file + QStringLiteral("_%1.png").arg(tab)));
    }
  }

  void expectWithin(const SeenWindow& seen) const {
    EXPECT_TRUE(screen_.contains(seen.frame)) << seen.name.toStdString() << " at " << describe(seen.frame).toStdString()
                                              << " on " << describe(screen_).toStdString();
    EXPECT_TRUE(seen.unreachable.isEmpty()) << seen.name.toStdString() << ": " << seen.unreachable.join(", ").toStdString();
    EXPECT_TRUE(seen.faults.isEmpty()) << seen.name.toStdString() << ": " << seen.faults.join(", ").toStdString();
    EXPECT_LE(seen.shownTitle.count(QStringLiteral("Korvian")), 1) << seen.shownTitle.toStdString();
  }

  // Closes a dialog by its Esc key, as a user does (a dialog at work, such as the receiver search,
  // stops its work first), and another window by its close button.
  static void dismiss(QWidget& window) {
    if (qobject_cast<QDialog*>(&window) != nullptr) {
      QTest::keyClick(&window, Qt::Key_Escape);
    } else {
      window.close();
    }
  }

  // Opens windows by `open` (a menu click, which may hold modal windows open), examines the
  // `windows` windows it shows, also those a closed one leads to, and closes them again.
  void visit(const QString& name, std::size_t windows, const std::function<void()>& open) {
    const std::set<QWidget*> before = visibleWindows();
    std::vector<QPointer<QWidget>> handled;
    const auto isNew = [&](QWidget* window) {
      return !before.contains(window) &&
             std::none_of(handled.begin(), handled.end(), [&](const QPointer<QWidget>& seen) { return seen == window; });
    };
    bool busy = false;  // examining runs events, the poll comes again meanwhile
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (busy) return;
      busy = true;
      for (QWidget* found : visibleWindows()) {
        if (!isNew(found)) {
          // A window that stayed open after its close (a question came between) is closed again.
          if (!before.contains(found)) dismiss(*found);
          continue;
        }
        const QPointer<QWidget> window(found);
        handled.push_back(window);
        const QString shown = handled.size() == 1 ? name : name + QStringLiteral(" %1").arg(handled.size());
        if (placed(*window) && !window.isNull()) {
          expectWithin(examine(*window, shown + QStringLiteral(" (") + window->windowTitle() + QLatin1Char(')')));
        } else {
          ADD_FAILURE() << shown.toStdString() << " was never placed";
        }
        if (!window.isNull()) dismiss(*window);
      }
      busy = false;
    });
    poll.start();
    bool returned = false;
    QTimer::singleShot(0, [&] {
      open();
      returned = true;
    });
    // Windows that come after the click has returned (a question on closing) are waited for too,
    // and every window is off the screen before the next item comes.
    const auto gone = [](const QPointer<QWidget>& window) {
      if (window.isNull()) return true;
      return !window->isVisible() && (window->windowHandle() == nullptr || !window->windowHandle()->isExposed());
    };
    EXPECT_TRUE(waitUntil([&] {
      return returned && handled.size() >= windows && !busy && std::all_of(handled.begin(), handled.end(), gone);
    })) << name.toStdString() << " showed " << handled.size() << " of its " << windows << " windows";
    poll.stop();
    EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
  }

  // The windows of the first start (welcome pages, hints): within the screen, the pages'
  // drawn buttons on it, and Esc closes the pages.
  void startWindows(const GPSWindow& main) {
    Demoscreen* pages = nullptr;
    for (QWidget* window : visibleWindows()) {
      if (window == &main) continue;
      if (auto* found = dynamic_cast<Demoscreen*>(window)) {
        pages = found;
      } else if (placed(*window)) {
        expectWithin(examine(*window, QStringLiteral("Start (") + window->windowTitle() + QLatin1Char(')')));
        window->close();
      }
    }
    ASSERT_NE(pages, nullptr) << "the first start shows the welcome pages";
    const QPointer<Demoscreen> shown(pages);
    ASSERT_TRUE(placed(*pages));
    SeenWindow seen = examine(*pages, QStringLiteral("Willkommen"));
    for (const int control : {Demoscreen::kStartButton, Demoscreen::kNextButton}) {
      const QRect drawn = pages->DImage(control).rect;
      const QRect onScreen(pages->mapToGlobal((QPointF(drawn.topLeft()) * pages->shownScale()).toPoint()),
                           (QSizeF(drawn.size()) * pages->shownScale()).toSize());
      if (!screen_.contains(onScreen)) seen.unreachable << QStringLiteral("control %1").arg(control);
    }
    expectWithin(seen);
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

  // The receiver on COM 18 at 4800 baud, as the user set it up: found without a port search.
  static void useReceiverOnItsPort() {
    const auto store = [](SettingsArray array, int number, const char* text) {
      Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramKey + u'\\' + registrySubkey(array),
                                QString::number(number), QString::fromLatin1(text));
    };
    store(SettingsArray::Check, 200, "0");
    store(SettingsArray::Werte, 210, "18");
    store(SettingsArray::Werte, 211, "4800,n,8,1");
  }

  // A receiver replaying a drive: the traffic window's speed box shows the speed with its number.
  void trafficWindowShowsTheSpeedWhileDriving(GPSWindow& window) {
    KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/quectel-eg25-g.log"));
    // The speed-camera notice of every start that was not ticked away.
    for (QWidget* shown : visibleWindows()) {
      if (qobject_cast<HintDialog*>(shown) != nullptr) dismiss(*shown);
    }
    testing::ModalBoxGuard boxes;
    testing::CaptureReceiver receiver(
        *window.values().portTable, testing::kGpsCom,
        testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/quectel-eg25-g.log"))));
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    pressKey(window, Qt::Key_F12);
    TMCInfo* traffic = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      for (QWidget* shown : visibleWindows()) {
        if (auto* found = dynamic_cast<TMCInfo*>(shown)) traffic = found;
      }
      return traffic != nullptr;
    })) << "F12 shows no traffic window";
    window.menus().click(MenuArray::MGPS, 2);
    ASSERT_TRUE(window.values().GPSAktiv);
    static const QRegularExpression speed(QStringLiteral("^\\d+ km/h$"));
    const auto shown = [&] { return traffic->TMCGeschwindigkeit().text(); };
    EXPECT_TRUE(waitUntil([&] { return speed.match(shown()).hasMatch(); }))
        << shown().toStdString() << " beside " << window.control(QStringLiteral("Geschwindigkeit"))->text().toStdString();
    if (placed(*traffic)) expectWithin(examine(*traffic, QStringLiteral("Verkehrsfenster während der Fahrt")));
    pressKey(window, Qt::Key_Escape);  // the loop ends before the silent line counts as an outage
    EXPECT_FALSE(window.values().GPSAktiv);
    EXPECT_EQ(boxes.closed(), QStringList{});
  }

  std::vector<SeenWindow> seenWindows_;
};

TEST_P(SmallScreenProgramTest, EveryWindowFitsTheScreenOnTheFirstAndALaterStart) {
  // A label's place survives the save and the next start.
  const auto fixLabelLeft = [](const GPSWindow& window) {
    const WindowControl* label = window.control(QStringLiteral("GPS_FIX"));
    return label != nullptr ? label->Left() : -1;
  };
  int firstLeft = -1;
  runProgram([&](GPSWindow& window) {
    expectMainWindowWithin(window, QStringLiteral("Hauptfenster, erster Start"));
    firstLeft = fixLabelLeft(window);
    startWindows(window);
    // Each item with the number of windows it shows: the receiver item shows the box of the
    // missing port, the receiver dialog and, once that is closed, the box that found no receiver.
    const struct {
      MenuArray array;
      int index;
      std::size_t windows;
    } items[] = {
        {MenuArray::MEinst, 20, 1}, {MenuArray::MEinst, 2, 3}, {MenuArray::MEinst, 3, 1}, {MenuArray::MEinst, 0, 1},
        {MenuArray::MKarte, 2, 1},  {MenuArray::MKarte, 4, 1}, {MenuArray::MPOI, 3, 1},   {MenuArray::MPOI, 2, 1},
        {MenuArray::MPOI, 6, 1},    {MenuArray::MPOI, 7, 1},   {MenuArray::MExtra, 5, 1}, {MenuArray::Minfo, 6, 1},
    };
    for (const auto& item : items) {
      const QString caption = window.menus().caption(item.array, item.index).remove(QLatin1Char('&'));
      visit(caption, item.windows, [&window, &item] { window.menus().click(item.array, item.index); });
    }
  });
  useReceiverOnItsPort();
  runProgram([&](GPSWindow& window) {
    expectMainWindowWithin(window, QStringLiteral("Hauptfenster, zweiter Start"));
    EXPECT_NEAR(fixLabelLeft(window), firstLeft, kTwipsPerPixel);
    EXPECT_GE(fixLabelLeft(window), 0);
    trafficWindowShowsTheSpeedWhileDriving(window);
  });
  for (const SeenWindow& seen : seenWindows_) {
    std::printf("%s: %s\n", seen.name.toUtf8().constData(), describe(seen.frame).toUtf8().constData());
  }
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, SmallScreenProgramTest, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         sizeName);

}  // namespace
}  // namespace korvian
