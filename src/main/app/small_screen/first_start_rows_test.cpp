// The starts of a new user on the car-PC screens: the welcome pages of the first start in front
// with the focus, the main window's size and place kept over ten starts, message boxes over the
// window they belong to, the mini POI window.

#include "common/testing/event_wait.h"
#include "main/app/testing/small_screen_program.h"
#include "main/designs/start_pages/demoscreen.h"
#include "main/gps/ui/statistics_window.h"
#include "main/poi/warning/warnung.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/notices/hint_dialog.h"
#include "main/shell/settings/settings_store.h"
#include "platform/settings/registry.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace korvian {
namespace {

using testing::describe;
using testing::frameOf;
using testing::stackingPlace;
using testing::visibleWindowOf;
using testing::waitUntil;

constexpr int kStarts = 10;
constexpr int kCentreShare = 6;  // a centred box lies within the middle third of its window

// Pixels of white text inside `area` of a drawn window.
int lightPixels(const QImage& drawn, const QRect& area) {
  int light = 0;
  for (int y = std::max(0, area.top()); y <= std::min(drawn.height() - 1, area.bottom()); ++y) {
    for (int x = std::max(0, area.left()); x <= std::min(drawn.width() - 1, area.right()); ++x) {
      light += drawn.pixelColor(x, y).lightness() > 180 ? 1 : 0;
    }
  }
  return light;
}

constexpr int kReadableTextPixels = 40;  // a word of a few letters

// What a window shows, on the screen: its labels with a text or a picture, its buttons and scroll
// bars and its menu bar's items, each with its name.
std::vector<std::pair<QString, QRect>> shownContent(QWidget& window) {
  std::vector<std::pair<QString, QRect>> shown;
  const auto onScreen = [](const QWidget& part, const QRect& inside) {
    return QRect(part.mapToGlobal(inside.topLeft()), inside.size());
  };
  for (QWidget* part : window.findChildren<QWidget*>()) {
    if (!part->isVisible() || part->window() != &window) continue;
    const auto* label = qobject_cast<QLabel*>(part);
    const bool control = qobject_cast<QAbstractButton*>(part) != nullptr ||
                         qobject_cast<QAbstractSlider*>(part) != nullptr;
    const bool showsSomething =
        label != nullptr ? !label->text().trimmed().isEmpty() || !label->pixmap().isNull() : control;
    if (showsSomething) shown.emplace_back(part->objectName(), onScreen(*part, part->rect()));
  }
  if (auto* main = qobject_cast<QMainWindow*>(&window); main != nullptr && main->menuBar()->isVisible()) {
    const QMenuBar& bar = *main->menuBar();
    for (QAction* item : bar.actions()) {
      if (item->isVisible()) shown.emplace_back(item->text(), onScreen(bar, bar.actionGeometry(item)));
    }
  }
  return shown;
}

class FirstStartRows : public testing::SmallScreenProgram {
 protected:
  FirstStartRows() : SmallScreenProgram(QStringLiteral("first_start/") + testing::rowName()) {}

  // Runs `open` (a menu click) and hands the modal message box it shows,
  // once placed, to `check`; the box is then answered with its Escape button.
  void withMessageBox(const std::function<void()>& open, const std::function<void(QMessageBox&)>& check) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || seen) return;
      seen = true;
      const QPointer<QMessageBox> shown(box);
      if (placed(*box) && !shown.isNull()) check(*box);
      if (!shown.isNull()) box->reject();
    });
    poll.start();
    open();  // returns when the box is answered, or before it comes (from a timer)
    EXPECT_TRUE(waitUntil([&] { return seen && QApplication::activeModalWidget() == nullptr; }))
        << "no message box came";
  }

  // The box's middle lies in the middle of its window (the window manager may shift it a little).
  void expectCentredOver(const QWidget& box, const QWidget& owner, const QString& name) const {
    const QRect ownerFrame = frameOf(owner);
    const QPoint offset = frameOf(box).center() - ownerFrame.center();
    EXPECT_TRUE(std::abs(offset.x()) <= ownerFrame.width() / kCentreShare &&
                std::abs(offset.y()) <= ownerFrame.height() / kCentreShare)
        << name.toStdString() << " at " << describe(frameOf(box)).toStdString() << " over "
        << describe(ownerFrame).toStdString();
    shootScreen(name);
  }
};

TEST_P(FirstStartRows, TheWelcomePagesOpenInFrontWithTheFocus) {
  runProgram([&](GPSWindow& window) {
    Demoscreen* pages = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (pages = visibleWindowOf<Demoscreen>()) != nullptr; }))
        << "the first start shows no welcome pages";
    ASSERT_TRUE(placed(window));
    ASSERT_TRUE(placed(*pages));
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == pages; }))
        << "the focus is on " << (QApplication::activeWindow() != nullptr
                                      ? QApplication::activeWindow()->metaObject()->className()
                                      : "no window");
    EXPECT_GT(stackingPlace(*pages), stackingPlace(window)) << "the pages lie behind the main window";
    shootScreen(QStringLiteral("Willkommen"));
    QTest::keyClick(pages, Qt::Key_Escape);
    // The speed-camera notice of the first start follows the pages, in front of the main window.
    HintDialog* hint = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (hint = visibleWindowOf<HintDialog>()) != nullptr; }))
        << "no speed-camera notice after the pages";
    ASSERT_TRUE(placed(*hint));
    EXPECT_GT(stackingPlace(*hint), stackingPlace(window));
    shootScreen(QStringLiteral("Hinweis nach den Willkommensseiten"));
  });
}

// Counts the speed-camera notices shown while it lives.
class NoticeShowCounter : public QObject {
 public:
  NoticeShowCounter() { qApp->installEventFilter(this); }
  ~NoticeShowCounter() override { qApp->removeEventFilter(this); }
  NoticeShowCounter(const NoticeShowCounter&) = delete;
  NoticeShowCounter& operator=(const NoticeShowCounter&) = delete;
  int shown() const { return shown_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<HintDialog*>(watched) != nullptr) ++shown_;
    return QObject::eventFilter(watched, event);
  }

 private:
  int shown_ = 0;
};

// A program ended while its welcome pages are open shows no notice on its way out.
TEST_P(FirstStartRows, AnEndWithTheWelcomePagesOpenShowsNoNotice) {
  const NoticeShowCounter notices;
  runProgram([&](GPSWindow&) {
    Demoscreen* pages = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (pages = visibleWindowOf<Demoscreen>()) != nullptr; }));
  });
  EXPECT_EQ(notices.shown(), 0);
}

TEST_P(FirstStartRows, TenStartsKeepTheMainWindowsSizeAndPlace) {
  std::vector<QRect> frames;
  for (int start = 0; start < kStarts; ++start) {
    runProgram([&](GPSWindow& window) {
      ASSERT_TRUE(placed(window));
      frames.push_back(frameOf(window));
      if (start == 0 || start == kStarts - 1) shootScreen(QStringLiteral("Start %1").arg(start + 1));
    });
  }
  ASSERT_EQ(frames.size(), std::size_t{kStarts});
  for (int start = 1; start < kStarts; ++start) {
    EXPECT_EQ(frames[start], frames[0]) << "start " << start + 1 << ": " << describe(frames[start]).toStdString()
                                        << ", first start: " << describe(frames[0]).toStdString();
  }
  EXPECT_TRUE(screen_.contains(frames[0])) << describe(frames[0]).toStdString();
}

TEST_P(FirstStartRows, MessageBoxesOpenCentredOverTheMainWindow) {
  speedCameraHintRead();
  // The receiver on COM1, which leads nowhere, without a port search.
  storeSetting(SettingsArray::Check, 200, QStringLiteral("0"));
  storeSetting(SettingsArray::Werte, 210, QStringLiteral("1"));
  runProgram([&](GPSWindow& window) {
    for (QWidget* shown : testing::visibleWindows()) {
      if (shown != &window) shown->close();
    }
    ASSERT_TRUE(placed(window));
    withMessageBox([&] { window.menus().click(MenuArray::Menu, 16); },
                   [&](QMessageBox& box) { expectCentredOver(box, window, QStringLiteral("Frage beim Beenden")); });
    withMessageBox([&] { window.menus().click(MenuArray::MGPS, 2); },
                   [&](QMessageBox& box) {
                     EXPECT_TRUE(box.text().contains(QStringLiteral("GPS-Port"))) << box.text().toStdString();
                     expectCentredOver(box, window, QStringLiteral("GPS-Port nicht geoeffnet"));
                   });
    // No browser on the path: the help item warns.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(home_.filePath(QStringLiteral("no-programs"))));
    withMessageBox([&] { window.menus().click(MenuArray::Minfo, 2); },
                   [&](QMessageBox& box) { expectCentredOver(box, window, QStringLiteral("Kein Browser")); });
    qputenv("PATH", path);
  });
}

// F11 (the POI menu's "Mini Anzeige") with no POI near: the window shows its empty state over the
// instrument window, under a window opened later, and Esc closes it.
TEST_P(FirstStartRows, TheMiniPoiWindowShowsNoPoiAndStaysOnTop) {
  speedCameraHintRead();
  runProgram([&](GPSWindow& window) {
    for (QWidget* shown : testing::visibleWindows()) {
      if (shown != &window) shown->close();
    }
    ASSERT_TRUE(placed(window));
    pressKey(window, Qt::Key_F11);
    Warnung* mini = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (mini = visibleWindowOf<Warnung>()) != nullptr; })) << "F11 shows no mini POI window";
    ASSERT_TRUE(placed(*mini));
    EXPECT_GT(stackingPlace(*mini), stackingPlace(window)) << "the mini window lies behind the main window";
    // The empty state: the distance "-" in the distance's red beside the text "no POI".
    const QImage drawn = mini->grab().toImage();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const QColor pixel = drawn.pixelColor(x, y);
        red += pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80 ? 1 : 0;
      }
    }
    EXPECT_GT(red, 0) << "the mini window is an empty box";
    // ... and its text "no data" in white beside it, inside the bar (the close box's white
    // cross at the right left out).
    const int text = lightPixels(drawn, QRect(0, 0, mini->layout().cClose.left() - 1, drawn.height()));
    EXPECT_GT(text, kReadableTextPixels) << "the mini window's empty state shows no text";
    shootScreen(QStringLiteral("Mini POI ohne POI"));
    QWidget later;
    later.setWindowTitle(QStringLiteral("Ein anderes Fenster"));
    later.resize(screen_.size() / 2);
    later.show();
    ASSERT_TRUE(placed(later));
    later.raise();
    later.activateWindow();
    // It warns over a navigation program too: a window raised later stays below it.
    ASSERT_TRUE(waitUntil([&] { return stackingPlace(later) > stackingPlace(window); })) << "the other window is not raised";
    EXPECT_GT(stackingPlace(*mini), stackingPlace(later)) << "the mini window went behind a window raised after it";
    shootScreen(QStringLiteral("Mini POI über einem anderen Fenster"));
    later.hide();
    const QPointer<Warnung> shown(mini);
    pressKey(window, Qt::Key_F11);
    EXPECT_TRUE(waitUntil([&] { return shown.isNull() || !shown->isVisible(); })) << "F11 leaves the mini window open";
    EXPECT_FALSE(window.menus().ticked(MenuArray::MPOI, 2));
  });
}

// The empty mini POI window beside an open statistics window: it covers nothing that the main
// window or the statistics window shows (labels with a text or a picture, buttons, menu items).
TEST_P(FirstStartRows, TheEmptyMiniPoiWindowCoversNoWindowsContent) {
  constexpr int kStatisticsItem = 5;  // "Statistik" of the Extras menu
  speedCameraHintRead();
  runOnMainWindow([&](GPSWindow& window) {
    window.menus().click(MenuArray::MExtra, kStatisticsItem);
    Statistik* statistics = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (statistics = visibleWindowOf<Statistik>()) != nullptr; })) << "no statistics";
    ASSERT_TRUE(placed(*statistics));
    pressKey(window, Qt::Key_F11);
    Warnung* mini = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (mini = visibleWindowOf<Warnung>()) != nullptr; })) << "F11 shows none";
    ASSERT_TRUE(placed(*mini));
    shootScreen(QStringLiteral("Mini POI neben der Statistik"));
    const QRect bar = frameOf(*mini);
    for (QWidget* other : {static_cast<QWidget*>(&window), static_cast<QWidget*>(statistics)}) {
      for (const auto& [name, shown] : shownContent(*other)) {
        EXPECT_FALSE(bar.intersects(shown)) << "the mini window at " << describe(bar).toStdString() << " covers "
                                            << name.toStdString() << " at " << describe(shown).toStdString();
      }
    }
  });
}

// The full-screen quick start menu at a start follows "Schnell-Startmenü verwenden" and whether a
// receiver is set up (the port a search found, stored with the search on, or "AutoStart"): a new
// user sees it from the first start after the search found the receiver.
TEST_P(FirstStartRows, TheQuickStartMenuComesWithItsSettingOnceAReceiverIsSetUp) {
  constexpr int kQuickStartMenu = 150;
  constexpr int kReceiverPort = 210;
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("LastDate"),
                            QStringLiteral("01.12.2026"));
  speedCameraHintRead();
  const struct {
    const char* name;
    const char* menuSetting;
    const char* port;
    bool shown;
  } starts[] = {
      {"ohne Empfaenger", "1", "0", false},
      {"mit Empfaenger", "1", "1", true},
      {"mit Empfaenger, Startmenue aus", "0", "1", false},
  };
  for (const auto& start : starts) {
    storeSetting(SettingsArray::Check, kQuickStartMenu, QLatin1String(start.menuSetting));
    storeSetting(SettingsArray::Werte, kReceiverPort, QLatin1String(start.port));
    runProgram([&](GPSWindow& window) {
      // The start shows the menu before it returns.
      Demoscreen* menu = visibleWindowOf<Demoscreen>();
      const bool shown = menu != nullptr && menu->mode() == Demoscreen::Mode::Menu;
      EXPECT_EQ(shown, start.shown) << start.name;
      ASSERT_TRUE(placed(window));
      if (menu != nullptr) {
        ASSERT_TRUE(placed(*menu));
      }
      shootScreen(QStringLiteral("Start ") + QLatin1String(start.name));
    });
  }
}

// The full-screen start menu at 800x480 under the window manager, as a user with a receiver set
// up meets it at the start, over the main window: Esc pressed on it is the main window's key (no full screen to leave
// and no connection to end here), so the menu stays; its close tile on the second page closes it.
TEST_P(FirstStartRows, TheStartMenuPassesEscToTheMainWindowAndClosesByItsTile) {
  constexpr int kQuickStartMenu = 150;
  constexpr int kReceiverPort = 210;
  constexpr int kNextPageTile = 8;  // "»" on the first page
  constexpr int kCloseTile = 4;     // on the second page
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("LastDate"),
                            QStringLiteral("01.12.2026"));
  speedCameraHintRead();
  storeSetting(SettingsArray::Check, kQuickStartMenu, QStringLiteral("1"));
  storeSetting(SettingsArray::Werte, kReceiverPort, QStringLiteral("1"));
  runProgram([&](GPSWindow& window) {
    Demoscreen* menu = visibleWindowOf<Demoscreen>();
    ASSERT_TRUE(menu != nullptr && menu->mode() == Demoscreen::Mode::Menu);
    ASSERT_TRUE(placed(window));
    ASSERT_TRUE(placed(*menu));
    // Opened while the window manager may still frame the main window, the menu ends over all of
    // its inside and within its frame.
    EXPECT_TRUE(waitUntil([&] {
      return frameOf(*menu).contains(window.geometry()) && frameOf(window).contains(frameOf(*menu));
    })) << "the start menu lies at " << describe(frameOf(*menu)).toStdString() << " over the main window at "
        << describe(frameOf(window)).toStdString();
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu, testing::eventWaitMs()));
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(menu->isVisible()) << "Esc closed the start menu";
    shootScreen(QStringLiteral("nach_Esc"));

    const auto press = [&](int tile) {
      const QRect area = menu->DImage(tile).rect;
      ASSERT_TRUE(menu->DImage(tile).visible) << tile;
      QTest::mouseClick(menu, Qt::LeftButton, {}, (QPointF(area.center()) * menu->shownScale()).toPoint());
    };
    press(kNextPageTile);
    ASSERT_EQ(menu->page(), 2);
    shootWindow(*menu, QStringLiteral("zweite_Seite"));
    const QPointer<Demoscreen> shown(menu);
    press(kCloseTile);
    EXPECT_TRUE(waitUntil([&] { return shown.isNull() || !shown->isVisible(); })) << "the close tile left the menu open";
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, FirstStartRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian
