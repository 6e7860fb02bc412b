// The captions of the map window's search page ("Navigation starten (Beta)", "Mautstraßen
// meiden", the coordinates' frame "Einstellungen", which the page scrolls to where it is lower than
// its parts) and track page ("Zeitzone", "Import...", "Löschen") and of the traffic window (its speed box without a receiver: "Keine GPS-Verbindung")
// show whole on the car-PC screens: each window opened by its key in the real program, its
// visible labels and buttons as large as their texts ask; the map window's map page, too, whole in
// its tab control's width (it scrolls down only).

#include "common/testing/event_wait.h"
#include "common/testing/whole_captions.h"
#include "main/app/testing/screen_tap.h"
#include "main/app/testing/small_screen_program.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/main_window/gps_window.h"
#include "main/traffic/window/tmc_info.h"
#include "platform/display/x11_window_system.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace korvian {
namespace {

using testing::tapAt;
using testing::visibleWindowOf;
using testing::waitUntil;

constexpr int kTapAgainMs = 3000;  // a user's patience with a tap that did nothing

class WholeCaptionRows : public testing::SmallScreenProgram {
 protected:
  WholeCaptionRows() : SmallScreenProgram(QStringLiteral("whole_captions/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
  }

  // Opens the window of the type by its key in the main window, after the start windows are
  // closed, and runs `check` on it once the window manager placed it.
  template <class Window>
  void checkWindowOfKey(Qt::Key key, const std::function<void(Window&)>& check) {
    runProgram([&](GPSWindow& window) {
      for (QWidget* shown : testing::visibleWindows()) {
        if (shown != &window) shown->close();
      }
      ASSERT_TRUE(placed(window));
      pressKey(window, key);
      Window* opened = nullptr;
      ASSERT_TRUE(waitUntil([&] { return (opened = visibleWindowOf<Window>()) != nullptr; })) << "the key shows no window";
      ASSERT_TRUE(placed(*opened));
      check(*opened);
    });
  }
};

TEST_P(WholeCaptionRows, TheMapWindowsSearchPageShowsItsCaptionsWhole) {
  checkWindowOfKey<Zielfenster>(Qt::Key_K, [&](Zielfenster& map) {
    auto* tabs = map.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    auto* start = map.findChild<QPushButton*>(QStringLiteral("Starten"));
    ASSERT_NE(start, nullptr);
    // The user taps the search page's tab, which ends the window's switch to the full map by
    // time; where the switch came first (a slow machine), the user goes back by "Zurück" first.
    // A tap that came before the window was where it is drawn is given again.
    X11WindowSystem screen;
    ASSERT_TRUE(screen.available());
    map.raise();
    map.activateWindow();
    QElapsedTimer sinceTap;
    const auto tapTowardsThePage = [&] {
      if (sinceTap.isValid() && !sinceTap.hasExpired(kTapAgainMs)) return;
      tapAt(screen, tabs->isVisible() ? tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(0).center())
                                      : start->mapToGlobal(start->rect().center()));
      sinceTap.start();
    };
    ASSERT_TRUE(waitUntil([&] {
      if (tabs->isVisible() && tabs->currentIndex() == 0 && !map.startTimer().isActive()) return true;
      tapTowardsThePage();
      return false;
    })) << "the taps do not keep the search page";
    ASSERT_TRUE(waitUntil([&] { return map.findChild<QWidget*>(QStringLiteral("Navigation"))->isVisible(); }));
    shootScreen(QStringLiteral("Kartenfenster Suche"));
    EXPECT_EQ(testing::cutCaptions(*tabs->widget(0)).join(u'|').toStdString(), "");
    for (const char* name : {"Navigation", "CheckMaut"}) {
      const auto* control = map.findChild<QWidget*>(QLatin1String(name));
      ASSERT_NE(control, nullptr) << name;
      EXPECT_TRUE(control->isVisible()) << name << " is hidden";
    }
    // The page's end (the coordinates' frame "Einstellungen" and the Garmin map choice), lower
    // than the tab control, comes into view as the user drags the page's scroll bar down.
    auto* suchSeite = qobject_cast<QScrollArea*>(tabs->widget(0));
    ASSERT_NE(suchSeite, nullptr);
    const auto* garmin = map.findChild<QWidget*>(QStringLiteral("ComboGarmin"));
    ASSERT_NE(garmin, nullptr);
    const auto garminImBild = [&] {
      const QRect platz(garmin->mapTo(suchSeite->viewport(), QPoint(0, 0)), garmin->size());
      return suchSeite->viewport()->rect().contains(platz);
    };
    if (!garminImBild()) {
      ASSERT_TRUE(suchSeite->verticalScrollBar()->isVisible()) << "the page's end lies below it without a way down";
      suchSeite->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
      EXPECT_TRUE(waitUntil(garminImBild)) << "the page's end stays below it";
      map.repaint();
      shootScreen(QStringLiteral("Kartenfenster Suche unten"));
    }

    // The track page: the time zone and the file buttons (hidden at 800x480, where the window is
    // too low for them), each whole.
    ASSERT_TRUE(tabs->isTabVisible(1)) << "no track page";
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return tabs->widget(1)->isVisible(); }));
    map.repaint();
    shootScreen(QStringLiteral("Kartenfenster Track"));
    EXPECT_EQ(testing::cutCaptions(*tabs->widget(1)).join(u'|').toStdString(), "");

    // The map page (its picture maps to import and the installed vector maps): in the tab
    // control's width, without a sideways scroll bar.
    auto* kartenSeite = qobject_cast<QScrollArea*>(tabs->widget(2));
    ASSERT_NE(kartenSeite, nullptr);
    tabs->setCurrentIndex(2);
    ASSERT_TRUE(waitUntil([&] { return kartenSeite->isVisible(); }));
    const auto inhalt = [&] { return kartenSeite->widget()->width(); };
    const auto sichtbar = [&] { return kartenSeite->viewport()->width(); };
    EXPECT_TRUE(waitUntil([&] { return inhalt() <= sichtbar() && !kartenSeite->horizontalScrollBar()->isVisible(); }))
        << "the map page is " << inhalt() << " wide in " << sichtbar();
    map.repaint();
    shootScreen(QStringLiteral("Kartenfenster Karte"));
    EXPECT_EQ(testing::cutCaptions(*kartenSeite).join(u'|').toStdString(), "");
  });
}

TEST_P(WholeCaptionRows, TheTrafficWindowShowsItsCaptionsWhole) {
  checkWindowOfKey<TMCInfo>(Qt::Key_F12, [&](TMCInfo& traffic) {
    shootScreen(QStringLiteral("Verkehrsfenster"));
    EXPECT_EQ(testing::cutCaptions(traffic).join(u'|').toStdString(), "");
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, WholeCaptionRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian
