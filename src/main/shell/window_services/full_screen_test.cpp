/*
 * Checks switching a window to full screen and back, and taking its caption away, on a QWidget
 * with a fake window system and a list of one monitor. The fixture records the menu calls in a
 * map, and placed() runs one on-and-off cycle and keeps what it saw in between. Since switching
 * off restores the window, several modes can be tried in turn on the same form.
 */
#include "main/shell/window_services/full_screen.h"

#include "common/testing/widget_application.h"
#include "main/shell/program_values/program_values.h"
#include "platform/testing/fake_window_system.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <map>

namespace korvian {
namespace {

class FullScreenTest : public ::testing::Test {
 protected:
  FullScreenTest() {
    values_.RahmenBreite = 60;   // 4 pixels
    values_.KopfHoehe = 600;     // 40 pixels
    values_.CaptionHoehe = 300;  // 20 pixels
    targets_.values = &values_;
    targets_.mainWindow = &form_;
    targets_.setMenuVisible = [this](MenuArray array, int index, bool visible) {
      menus_[{array, index}] = visible;
    };
    form_.setGeometry(200, 100, 400, 300);
  }

  // The outer rectangle after switching on in a mode (and off again).
  QRect placed(int mode) {
    full_.Vollbild(form_, true, false, mode);
    const QRect outer = form_.frameGeometry();
    // The flags are read before the switch back, which restores the old ones.
    topmost_ = form_.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    frameless_ = form_.windowFlags().testFlag(Qt::FramelessWindowHint);
    full_.Vollbild(form_, false, false, mode);
    return outer;
  }

  // A QWidget needs the QApplication to exist first, so this member stands before form_. full_
  // keeps references to targets_, display_ and monitors_ and is therefore declared after them and
  // destroyed before them.
  QApplication& application_ = testing::widgetApplication();
  testing::FakeWindowSystem display_;
  ProgramValues values_;
  WindowServiceTargets targets_;
  QWidget form_;
  std::map<std::pair<MenuArray, int>, bool> menus_;
  MonitorTabelle monitors_{[] {
    return std::vector<ScreenArea>{{QRect(0, 0, 1024, 768), QRect(0, 30, 1024, 738)}};
  }};
  FullScreen full_{targets_, display_, monitors_};
  bool topmost_ = false;
  bool frameless_ = false;
};

TEST_F(FullScreenTest, OnTwiceDoesNothingAndOffRestoresExactly) {
  const Qt::WindowFlags flags = form_.windowFlags();
  full_.Vollbild(form_, false, false, 0);
  EXPECT_EQ(full_.FensterZustand().Modus, 0);
  full_.Vollbild(form_, true, false, 0);
  const QRect fullRect = form_.geometry();
  EXPECT_EQ(full_.FensterZustand().Modus, 2);
  EXPECT_EQ(full_.FensterZustand().Rechteck, QRect(200, 100, 400, 300));
  // Moved while in full screen, so that a second switch-on would show if it placed the window
  // again. It must not save this rectangle either: the switch-off below still returns to 200, 100.
  form_.setGeometry(10, 10, 50, 50);
  full_.Vollbild(form_, true, false, 0);
  EXPECT_EQ(form_.geometry(), QRect(10, 10, 50, 50));
  EXPECT_NE(fullRect, QRect(10, 10, 50, 50));
  // at() throws for a key never set, so these checks also fail when the menu was not addressed.
  EXPECT_FALSE(menus_.at({MenuArray::Menu, 16}));
  EXPECT_TRUE(menus_.at({MenuArray::MOber, 3}));
  full_.Vollbild(form_, false, false, 0);
  EXPECT_EQ(form_.geometry(), QRect(200, 100, 400, 300));
  EXPECT_EQ(form_.windowFlags(), flags);
  EXPECT_EQ(full_.FensterZustand().Modus, 1);
  for (const int index : {2, 4, 5, 8, 9, 10, 13, 15, 16}) EXPECT_TRUE(menus_.at({MenuArray::Menu, index}));
  EXPECT_FALSE(menus_.at({MenuArray::MOber, 2}));
}

TEST_F(FullScreenTest, PlacementByMode) {
  struct Case {
    int mode;
    QRect outer;
    bool topmost;
    bool frameless;
  };
  // With the fixture's 4, 40 and 20 pixels, modes 2 and 3 come to x 200 - 4 = 196, y 100 + 40 + 4
  // = 144, width 400 - 8 = 392 and height 300 - 40 - 8 = 252. Modes 4 and 5 start 20 pixels higher
  // and are 20 taller.
  const Case cases[] = {
      {0, QRect(0, 30, 1024, 738), false, true},
      {10, QRect(0, 30, 1024, 738), true, true},
      {1, QRect(200, 100, 400, 300), true, false},
      {2, QRect(196, 144, 392, 252), false, true},
      {3, QRect(196, 144, 392, 252), true, true},
      {4, QRect(196, 124, 400, 272), false, false},
      {5, QRect(196, 124, 400, 272), true, false},
      {6, QRect(200, 100, 400, 300), false, true},
      {9, QRect(200, 100, 400, 300), false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placed(c.mode), c.outer) << c.mode;
    EXPECT_EQ(topmost_, c.topmost) << c.mode;
    EXPECT_EQ(frameless_, c.frameless) << c.mode;
    EXPECT_EQ(form_.geometry(), QRect(200, 100, 400, 300)) << c.mode;
  }
}

TEST_F(FullScreenTest, ACesWindowKeepsABandAtTheTop) {
  display_.windows.push_back({5, QStringLiteral("CES V3"), false});
  // The top moves from 30 to 48 and the height shrinks by the same 18 pixels, so the bottom edge
  // stays at 768. Mode 10 loses its topmost flag here.
  EXPECT_EQ(placed(0), QRect(0, 48, 1024, 720));
  EXPECT_FALSE(topmost_);
  EXPECT_EQ(placed(10), QRect(0, 48, 1024, 720));
  EXPECT_FALSE(topmost_);
}

TEST_F(FullScreenTest, OutsideEveryMonitorTheWindowFillsTheNearest) {
  form_.setGeometry(3000, 3000, 400, 300);
  // monitorAt gives the nearest monitor for a point on none of them, so the result equals that of
  // a window on the screen.
  EXPECT_EQ(placed(0), QRect(0, 30, 1024, 738));
}

TEST_F(FullScreenTest, CaptionOnAndOffKeepsThePlace) {
  EXPECT_TRUE(SystemAPI::HatTitelleiste(form_));
  SystemAPI::Titelleiste(form_, false);
  EXPECT_FALSE(SystemAPI::HatTitelleiste(form_));
  EXPECT_EQ(form_.geometry(), QRect(200, 100, 400, 300));
  SystemAPI::Titelleiste(form_, true);
  EXPECT_TRUE(SystemAPI::HatTitelleiste(form_));
}

}  // namespace
}  // namespace korvian
