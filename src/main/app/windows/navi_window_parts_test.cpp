// The hosting window in the program: the map menu's navigation item as the menus pass it, over
// the real main window, the GPS connection and window services on a fake display.

#include "main/app/windows/navi_window_parts.h"

#include "main/app/connections/gps_connection_parts.h"
#include "main/app/testing/program_window_test.h"
#include "main/app/windows/window_notice_view.h"
#include "main/app/windows/window_service_parts.h"
#include "main/navlink/hosting_window/navi_window.h"
#include "main/shell/notices/notice_channel.h"
#include "platform/testing/fake_sound_player.h"
#include "platform/testing/fake_window_system.h"

#include <QAction>
#include <QWindow>

#include <gtest/gtest.h>

namespace korvian {
namespace {

constexpr WindowHandle kProgramm = 31;

class NaviWindowPartsTest : public testing::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    auto windows = std::make_unique<testing::FakeWindowSystem>();
    display = windows.get();
    display->windows.push_back({kProgramm, QStringLiteral("Garmin Mobile PC"), false});
    services = std::make_unique<WindowServiceParts>(window, std::move(windows), nullptr);
    gps.setNotices(&notices);
    navi = std::make_unique<NaviWindowParts>(window, gps, *services);
    navi->starteMenu = [this] { ++startMenus; };
    ProgramValues& values = window.values();
    values.NavigationEXE = ordner.filePath(QStringLiteral("no-such-navigator"));
    values.NavigationID = 6;
    values.ProgrammName = QStringLiteral("Korvian");
  }

  testing::FakeSoundPlayer sound;
  WindowNoticeView noticeView{window};
  NoticeChannel notices{noticeView, window.values().settings, window.values().texts, clockShift, sound};
  GpsConnectionParts gps{window, nullptr, clockShift};
  testing::FakeWindowSystem* display = nullptr;
  std::unique_ptr<WindowServiceParts> services;
  std::unique_ptr<NaviWindowParts> navi;
  int startMenus = 0;
};

TEST_F(NaviWindowPartsTest, EmbeddedTheWindowStandsAtTheOriginOwnedByTheMainWindow) {
  window.show();
  window.setWindowTitle(QStringLiteral("Embedded..."));
  window.showMinimized();
  navi->zeigen(WindowPlacement::Embedded);
  NaviWindow* f = navi->fenster();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->programm(), kProgramm);
  EXPECT_EQ(window.values().NaviTyp, 6);
  EXPECT_EQ(f->Tag, "Emb");
  EXPECT_EQ(f->pos(), QPoint(0, 0));
  EXPECT_TRUE(f->isVisible());
  ASSERT_NE(f->windowHandle(), nullptr);
  EXPECT_EQ(f->windowHandle()->transientParent(), window.windowHandle());
  // The hot keys F6, F11 and F12 are the program's while the window is loaded.
  EXPECT_EQ(services->services().hotKeys.keyCodes(), (std::vector<int>{117, 122, 123}));

  // A second click shows the same window.
  navi->zeigen(WindowPlacement::Embedded);
  EXPECT_EQ(navi->fenster(), f);

  // "Hauptmenü" gives the main window its name and normal state back.
  f->Menu(7)->trigger();
  EXPECT_EQ(window.windowTitle(), "Korvian");
  EXPECT_FALSE(window.isMinimized());

  navi->entladen();
  EXPECT_TRUE(services->services().hotKeys.keyCodes().empty());
}

}  // namespace
}  // namespace korvian
