/*
 * Checks the command line, the recognition of Windows paths and the window search. The search runs
 * on simulated time: each pause adds to a counter, and the window appears once the counter reaches
 * a set value.
 */
#include "main/navlink/hosting_window/navi_window_start.h"

#include "platform/testing/fake_window_system.h"

namespace korvian {
namespace {

TEST(NaviWindowStart, CommandLineOfTheTcpNavigator) {
  EXPECT_EQ(naviBefehlszeile(QStringLiteral("/opt/navigator/navigator"), 9, QRect(12, 40, 640, 403)),
            "/opt/navigator/navigator --window_position=12,40,640,403 --tcpserver=127.0.0.1:4242");
  EXPECT_EQ(naviBefehlszeile(QStringLiteral("C:\\AutoMapa\\AutoMapa.exe"), 7, QRect(1, 2, 3, 4)),
            "C:\\AutoMapa\\AutoMapa.exe");
}

TEST(NaviWindowStart, WindowsProgramsStartInThePrefix) {
  // Covers a path with blanks, a quoted lower-case drive and a leading blank, which is trimmed
  // before matching.
  for (const char* zeile : {"C:\\Garmin\\Garmin Mobile PC.exe", "\"d:\\x\\y.exe\" /a", " C:\\a"}) {
    EXPECT_TRUE(naviUeberPrefix(QString::fromLatin1(zeile))) << zeile;
  }
  for (const char* zeile : {"/usr/bin/navigator", "navigator --x", "C:relative", "\\\\server\\x"}) {
    EXPECT_FALSE(naviUeberPrefix(QString::fromLatin1(zeile))) << zeile;
  }
}

class NaviSucheTest : public ::testing::Test {
 protected:
  // Each pause lets time pass; the program's window appears after `erscheintNach` ms.
  std::function<void(int)> pause = [this](int ms) {
    verstrichen += ms;
    ++pausen;
    if (verstrichen >= erscheintNach) fenster.windows = {{5, QStringLiteral("Garmin Mobile PC"), false}};
  };
  testing::FakeWindowSystem fenster;
  int verstrichen = 0;
  int pausen = 0;
  int erscheintNach = 1000;
};

TEST_F(NaviSucheTest, FoundWithItsKind) {
  const NaviFund fund = naviFensterSuchen(fenster, pause);
  EXPECT_EQ(fund.fenster, 5u);
  EXPECT_EQ(fund.art, 6);
  // The searches at 0 and 500 ms find nothing and the third, at 1000 ms, succeeds, so only two
  // pauses are spent.
  EXPECT_EQ(verstrichen, 1000);
}

TEST_F(NaviSucheTest, ElevenSearchesThenNothing) {
  erscheintNach = 1 << 30;
  const NaviFund fund = naviFensterSuchen(fenster, pause);
  EXPECT_EQ(fund.fenster, 0u);
  EXPECT_EQ(fund.art, 0);
  // A pause follows the last search too, hence as many pauses as searches.
  EXPECT_EQ(pausen, 11);
}

TEST_F(NaviSucheTest, SearchesCountOnlyOnceThePrefixServerRuns) {
  // The server comes up after 20 s and the window 3 s later: still found.
  erscheintNach = 23000;
  // Readiness takes 40 pauses, then the searches run from 20000 to 25000 ms, and the one at 23000
  // ms finds the window. Counted from the start, they would have ended at 5000 ms.
  const NaviFund fund = naviFensterSuchen(fenster, pause, [this] { return verstrichen >= 20000; });
  EXPECT_EQ(fund.fenster, 5u);
  // A server that never runs holds the search no longer than 30 s.
  verstrichen = 0;
  pausen = 0;
  erscheintNach = 1 << 30;
  fenster.windows.clear();
  naviFensterSuchen(fenster, pause, [] { return false; });
  EXPECT_EQ(verstrichen, 30000 + 11 * 500);
}

}  // namespace
}  // namespace korvian
