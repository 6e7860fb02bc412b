/*
 * Exercises the hosting window as a whole: it loads a NaviWindow over fakes, then drives it
 * through menu actions, buttons and timer signals emitted by hand. The fixture supplies the
 * window's callbacks and records what they receive, while pauses advance a manual clock, so a
 * search lasting seconds ends at once. Titles, times and registry values have to be set before
 * laden(), because loading starts the program, looks for its window and restores the saved place
 * in one go. Afterwards entladen() waits until the window has deleted itself.
 */
#include "main/navlink/hosting_window/navi_window.h"

#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "main/gps/nmea/nmea_buffer.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/testing/fake_player_notices.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_window_system.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::waitUntil;

constexpr WindowHandle kProgramm = 4711;
const QString kFensterKey = QStringLiteral("Software\\Korvian\\NaviWindow");

// The hosting window over a fake display, a manual clock and recording neighbours. Pauses move
// the clock; the program's window appears `erscheintNachMs` after the start.
class NaviWindowTest : public ::testing::Test {
 protected:
  // These values have to be there before a window is loaded. The texts come back in the checks,
  // for example entries 74 and 177 joined as "Vollbild Zurück".
  NaviWindowTest() {
    werte.clock = &clock;
    werte.RahmenBreite = 60;
    werte.CaptionHoehe = 300;
    werte.texts.SprachTexte[43][0] = QStringLiteral("Navigation");
    werte.texts.SprachTexte[74][0] = QStringLiteral("Vollbild");
    werte.texts.SprachTexte[177][0] = QStringLiteral("Zurück");
    werte.texts.SprachTexte[81][1] = QStringLiteral("Hauptmenü");
    werte.texts.ButtonTexte[4] = QStringLiteral("Schließen");
  }

  // A window still loaded goes with the fixture whose values it uses.
  ~NaviWindowTest() override { delete fenster.data(); }

  // Loads the window for a program of the given title and command line.
  NaviWindow& laden(const QString& titel, const QString& befehl, int id = 0) {
    // Title, command line and ID must be in place before the window loads, since loading already
    // starts the program. The QPointer does not own the window: it either deletes itself or goes
    // with the fixture.
    programmTitel = titel;
    werte.NavigationEXE = befehl;
    werte.NavigationID = id;
    fenster = new NaviWindow(umgebung());
    fenster->laden();
    return *fenster;
  }

  // The callbacks capture the fixture and read its members at each call, so a test can change
  // `zeiger` after loading and the window sees the new value. It also means that the window must
  // not outlive the fixture.
  NaviFensterUmgebung umgebung() {
    NaviFensterUmgebung u(werte, display, fragen, nmea, hinweise, [](quint16) { return true; });
    u.hauptfenster = [this] { return hauptRahmen; };
    u.hauptVollbild = [this] { return hauptVollbild; };
    u.taskleisteHoehe = [] { return 40; };
    u.starteMenu = [this] { ++startMenus; };
    u.hauptfensterZurueck = [this] { ++hauptZurueck; };
    u.tastendruck = [this](int code, int shift) { tasten.push_back({code, shift}); };
    u.gpsAnzeige = [] { return QStringLiteral("GPS ok"); };
    u.hotKeyHinzu = [this](int code) { hotKeys.push_back(code); };
    u.hotKeysEntfernen = [this] { hotKeys.clear(); };
    // The comma expression records the command and then returns true, a successful start. The word
    // before the bar tells the tests which of the two ways of starting was taken.
    u.prefixStarten = [this](const QString& b) { return gestartet.append("prefix|" + b), true; };
    u.befehlStarten = [this](const QString& b) { return gestartet.append("befehl|" + b), true; };
    u.prefixBereit = [this] { return clock.tickMs() >= prefixBereitAbMs; };
    // The clock moves only here. The program's window is added in the first pause that reaches
    // `erscheintNachMs`, with 1000 and pauses of 500 ms in the second one. The test for an empty
    // list keeps later pauses from adding it again.
    u.pause = [this](int ms) {
      clock.advanceMs(ms);
      if (clock.tickMs() >= erscheintNachMs && display.windows.empty()) {
        display.windows.push_back({kProgramm, programmTitel, false});
      }
    };
    // The time is kept with the position so that a test can check how long after closing the click
    // came.
    u.mausklick = [this](int button, int x, int y) { klicks.push_back({clock.tickMs(), QPoint(x, y)}); Q_UNUSED(button); };
    u.gpsPortSchliessen = [this] { portZu.push_back(clock.tickMs()); };
    u.gpsPortOeffnen = [this] { portAuf.push_back(clock.tickMs()); };
    u.masse = [] { return NaviFolgeMasse{60, 300, QSize(1024, 768), QRect(0, 0, 2048, 768)}; };
    u.zeiger = [this] { return zeiger; };
    u.gpsPosition = [] { return NaviZielKnoepfe::Position{52.5, 13.4}; };
    return u;
  }

  // Qt does not carry out a deferred deletion requested outside a running event loop during plain
  // event processing, so these events are sent explicitly. The QPointer turns null once the window
  // is destroyed.
  bool entladen() {
    return waitUntil([this] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return fenster.isNull();
    });
  }

  // Members are constructed in the order of their declaration, and Qt needs its application object
  // before any widget exists.
  testing::WidgetApplicationFirst app;
  QTemporaryDir ordner;
  // Takes the path of `ordner` and so has to follow it; on destruction the store is released
  // before the folder is removed. Each test has its own folder and begins without saved values.
  Registry::ScopedStoreFolder store{ordner.path()};
  ManualClock clock{QDateTime(QDate(2026, 12, 13), QTime(12, 0))};
  ProgramValues werte;
  testing::FakeWindowSystem display;
  testing::RecordingPrompts fragen;
  NmeaPuffer nmea;
  testing::FakePlayerNotices hinweise;
  QPointer<NaviWindow> fenster;
  QString programmTitel;
  qint64 erscheintNachMs = 1000;
  qint64 prefixBereitAbMs = 0;
  QRect hauptRahmen{100, 50, 800, 600};
  bool hauptVollbild = false;
  int startMenus = 0;
  int hauptZurueck = 0;
  std::vector<std::pair<int, int>> tasten;
  std::vector<int> hotKeys;
  QStringList gestartet;
  std::vector<std::pair<qint64, QPoint>> klicks;
  std::vector<qint64> portZu;
  std::vector<qint64> portAuf;
  QPoint zeiger{10, 10};
};

TEST_F(NaviWindowTest, HostsAProgramOverItsPictureAreaCutOutOfTheShape) {
  NaviWindow& f = laden(QStringLiteral("Garmin Mobile PC"), QStringLiteral("/opt/gmpc/start"));
  EXPECT_EQ(gestartet, QStringList{"befehl|/opt/gmpc/start"});
  EXPECT_EQ(f.programm(), kProgramm);
  EXPECT_EQ(werte.NaviTyp, 6);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(hotKeys, (std::vector<int>{117, 122, 123}));
  // Hosting: follower and bring-to-front on, the close and full-screen buttons give way to the
  // menu bar's click targets 0 to 5.
  EXPECT_TRUE(f.Timer_FormMove.isActive());
  EXPECT_EQ(f.Timer_FormMove.interval(), 150);
  EXPECT_FALSE(f.CButton(NaviWindow::kSchliessen)->isVisibleTo(&f));
  EXPECT_FALSE(f.CButton(NaviWindow::kVollbild)->isVisibleTo(&f));
  for (int i = 0; i < NaviWindow::kMenuAnzahl; ++i) EXPECT_EQ(f.Menu(i)->isVisible(), i <= 5) << i;
  EXPECT_EQ(f.Menu(4)->text(), "Schließen");
  // The picture area is a hole in the window's shape; the frame around it stays.
  const QRect pic(f.NaviPic().mapTo(&f, QPoint(0, 0)), f.NaviPic().size());
  EXPECT_FALSE(f.mask().contains(pic.center()));
  EXPECT_FALSE(f.mask().contains(pic.topLeft()));
  EXPECT_TRUE(f.mask().contains(QPoint(pic.left() - 1, pic.top())));
  // A button's geometry is relative to the central widget, hence the added offset to reach window
  // coordinates.
  EXPECT_TRUE(f.mask().contains(f.CButton(NaviWindow::kHome)->geometry().center() +
                                f.centralWidget()->pos()));
  // The hosted program covers NaviPic at the first tick.
  f.Timer_FormMove.timeout({});
  ASSERT_FALSE(display.placed.empty());
  EXPECT_EQ(display.placed.back().window, kProgramm);
}

TEST_F(NaviWindowTest, KindSevenGrowsToItsMinimumBeforeItIsPlacedAndLosesItsFrame) {
  // The saved size is in twips: 9000 / 15 = 600 and 7500 / 15 = 500 pixels, both below the minimum
  // for kind 7, so that the first tick has something to grow.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kFensterKey, QStringLiteral("WinWidth"), QStringLiteral("9000"));
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kFensterKey, QStringLiteral("WinHeight"), QStringLiteral("7500"));
  NaviWindow& f = laden(QStringLiteral("X AutoMapa Y"), QStringLiteral("C:\\AutoMapa\\AutoMapa.exe"));
  EXPECT_EQ(gestartet, QStringList{"prefix|C:\\AutoMapa\\AutoMapa.exe"});
  EXPECT_EQ(f.frameGeometry().size(), QSize(600, 500));
  EXPECT_TRUE(display.undecorated.contains(kProgramm));
  // Emits the timer's signal directly; the empty braces fill its private parameter. The connected
  // code runs before the call returns, so no test has to wait 150 ms for a tick.
  f.Timer_FormMove.timeout({});
  EXPECT_EQ(f.frameGeometry().size(), QSize(660, 570));
  // One placement, where kind 6 would take two. Its height is 2 pixels more than NaviPic's because
  // the follower adds 30 twips, 30 / 15 = 2.
  ASSERT_EQ(display.placed.size(), 1u);
  // Placed after growing: over the grown NaviPic.
  EXPECT_EQ(display.placed[0].area.size(), QSize(f.NaviPic().width(), f.NaviPic().height() + 2));
}

TEST_F(NaviWindowTest, TheSearchWaitsForThePrefixServer) {
  // The window is there at once, yet the search begins only once the prefix's server runs.
  erscheintNachMs = 0;
  prefixBereitAbMs = 12000;
  laden(QStringLiteral("Garmin Mobile PC"), QStringLiteral("C:\\Garmin\\Garmin Mobile PC.exe"));
  // Readiness takes 24 pauses of 500 ms, and the fake adds the window during the first of them.
  // The search that follows succeeds at its first attempt, so no further pause moves the clock.
  EXPECT_EQ(clock.tickMs(), 12000);
  EXPECT_EQ(fenster->programm(), kProgramm);
}

TEST_F(NaviWindowTest, ProgramNotFoundTellsTheUserAndKeepsTheWindow) {
  erscheintNachMs = 1 << 30;
  NaviWindow& f = laden(QStringLiteral("Garmin Mobile PC"), QStringLiteral("/opt/gmpc/start"));
  // The command counts as started, yet all 11 searches fail, and each is followed by a pause of
  // 500 ms: 5500 ms in total.
  EXPECT_EQ(clock.tickMs(), 11 * 500);
  EXPECT_EQ(fragen.boxes, QStringList{"critical|Navigation|Navigation konnte nicht gestartet werden. Bitte "
                                      "Einstellungen -> Systemcheck durchführen."});
  EXPECT_EQ(f.programm(), 0u);
  EXPECT_FALSE(f.Timer_FormMove.isActive());
  EXPECT_FALSE(fenster.isNull());
  // A failed start does not unload the window by itself; it stays until it is closed.
  f.close();
  EXPECT_TRUE(entladen());
}

TEST_F(NaviWindowTest, FullScreenHidesTheFrameAfterTenSecondsAndShowsItOnPointerMovement) {
  NaviWindow& f = laden(QStringLiteral("Garmin Mobile PC"), QStringLiteral("/opt/gmpc/start"));
  // Full screen begins in the Pause state with the frame still shown; only a later tick without
  // movement hides it.
  f.Menu(0)->trigger();
  EXPECT_EQ(f.vollbild(), NaviVollbild::Pause);
  EXPECT_TRUE(f.isMaximized());
  EXPECT_EQ(f.Menu(1)->text(), "Vollbild Zurück");
  EXPECT_EQ(f.Timer_MouseMove.interval(), 300);
  // The pointer moves: 10 s more with the frame.
  zeiger = QPoint(20, 20);
  f.Timer_MouseMove.timeout({});
  EXPECT_EQ(f.Timer_MouseMove.interval(), 10000);
  EXPECT_TRUE(f.isVisible());
  // 10 s without movement: the frame goes, the program covers every monitor.
  f.Timer_MouseMove.timeout({});
  // Two ticks with the pointer at the same place count as no movement. The 10 s are not waited
  // for, since the test emits the signal itself.
  EXPECT_EQ(f.vollbild(), NaviVollbild::An);
  EXPECT_FALSE(f.isVisible());
  // While the frame is hidden the short interval applies again, so a movement is noticed within
  // 300 ms instead of up to 10 s later.
  EXPECT_EQ(f.Timer_MouseMove.interval(), 300);
  // The mouse timer has only switched the state; the program is laid over the monitors by the
  // follower on its own tick.
  f.Timer_FormMove.timeout({});
  ASSERT_FALSE(display.placed.empty());
  EXPECT_EQ(display.placed.back().area, QRect(0, 0, 2048, 768));
  // Movement brings the frame back.
  zeiger = QPoint(30, 20);
  f.Timer_MouseMove.timeout({});
  EXPECT_EQ(f.vollbild(), NaviVollbild::Pause);
  EXPECT_TRUE(f.isVisible());
  // And the menu item ends full screen.
  f.Menu(2)->trigger();
  EXPECT_EQ(f.vollbild(), NaviVollbild::Aus);
  EXPECT_FALSE(f.Timer_MouseMove.isActive());
  EXPECT_EQ(f.Menu(1)->text(), "Vollbild");
}

TEST_F(NaviWindowTest, ClosingTheTcpNavigatorAsksItsWindowAndReopensTheGpsPortAfterASecond) {
  // Written before loading: with this value the window reports that the navigator has the
  // receiver, so the GPS port is closed for the start and opened again when the navigator is
  // closed.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Programm"),
                            QStringLiteral("MapFactorGPS"), QStringLiteral("1"));
  NaviWindow& f = laden(QStringLiteral("Navigator"), QStringLiteral("/opt/navigator/navigator"), 9);
  // The navigator opens the receiver itself: the port closed before the start, the command line
  // with the window's place and the remote-control address.
  EXPECT_EQ(portZu, std::vector<qint64>{0});
  ASSERT_EQ(gestartet.size(), 1);
  EXPECT_TRUE(gestartet[0].startsWith("befehl|/opt/navigator/navigator --window_position="));
  EXPECT_TRUE(gestartet[0].endsWith(" --tcpserver=127.0.0.1:4242"));
  EXPECT_TRUE(f.naviHatEmpfaenger());
  EXPECT_TRUE(f.Timer_Connect.isActive());
  EXPECT_TRUE(f.CButton(NaviWindow::kHome)->isVisibleTo(&f));
  EXPECT_FALSE(f.CButton(NaviWindow::kHome)->isEnabled());
  EXPECT_FALSE(f.CButton(NaviWindow::kSchliessen)->isVisibleTo(&f));
  // NaviPic fills the window but for 15 twips (1 pixel); the buttons over it stay in the shape.
  EXPECT_EQ(f.NaviPic().geometry(), f.centralWidget()->rect().adjusted(1, 1, -1, -1));
  const QPoint home = f.CButton(NaviWindow::kHome)->geometry().center() + f.centralWidget()->pos();
  EXPECT_TRUE(f.mask().contains(home));
  EXPECT_FALSE(f.mask().contains(f.NaviPic().geometry().center() + f.centralWidget()->pos()));

  // Drops what was sent while loading, so the check below sees only input caused by the close
  // button.
  display.inputs.clear();
  // The window search has already moved the clock, so the times below are measured from this
  // moment.
  const qint64 klick = clock.tickMs();
  f.CButton_Click(NaviWindow::kSchliessen);
  EXPECT_EQ(display.closeRequests, std::vector<WindowHandle>{kProgramm});
  EXPECT_TRUE(display.inputs.empty()) << "no key to whatever window is in front";
  ASSERT_EQ(klicks.size(), 1u);
  // No answer is pending, so the 350 ms pause is the only one before the click. The port follows
  // 1000 ms later: with the button pressed at 1000 ms, the click falls at 1350 and the port opens
  // at 2350.
  EXPECT_EQ(klicks[0].first, klick + 350);
  EXPECT_EQ(portAuf, std::vector<qint64>{klick + 350 + 1000});
  EXPECT_EQ(werte.NaviTyp, 0);
  EXPECT_EQ(werte.NaviStatus.Verbindung, 0);
  EXPECT_TRUE(entladen());
}

TEST_F(NaviWindowTest, TheCloseBoxReturnsToTheMenuAndLeavesTheProgramRunning) {
  werte.DialogParameter = 20;
  // Makes the taskbar count: its 40 pixels reduce the height taken from the main window from 600
  // to 560.
  hauptVollbild = true;
  NaviWindow& f = laden(QStringLiteral("Garmin Mobile PC"), QStringLiteral("/opt/gmpc/start"));
  EXPECT_EQ(f.Tag, "Menu");
  // Over the main window, less the taskbar while the main window is in full screen.
  EXPECT_EQ(f.frameGeometry(), QRect(100, 50, 800, 560));
  EXPECT_TRUE(f.CButton(NaviWindow::kHauptmenue)->isVisibleTo(&f));
  for (int i = 0; i < NaviWindow::kMenuAnzahl; ++i) EXPECT_TRUE(f.Menu(i)->isVisible()) << i;
  f.close();
  // No close request and a kind that is still 6: unlike the close button, the close box leaves the
  // program alone.
  EXPECT_TRUE(display.closeRequests.empty());
  EXPECT_EQ(werte.NaviTyp, 6);
  // Back to the menu before unloading, and the menu again at unload.
  EXPECT_EQ(startMenus, 2);
  EXPECT_TRUE(hotKeys.empty());
  EXPECT_TRUE(entladen());
  // Opened from the touch menu: no position is saved.
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, kFensterKey, QStringLiteral("PosTop"), QStringLiteral("-")),
            "-");
}

TEST_F(NaviWindowTest, UnloadsAtTheNextFollowTickOnceTheProgramHasGoneAndKeepsItsPlace) {
  NaviWindow& f = laden(QStringLiteral("Garmin Mobile PC"), QStringLiteral("/opt/gmpc/start"));
  f.move(210, 120);
  f.Timer_FormMove.timeout({});
  EXPECT_FALSE(fenster.isNull());
  // Kind 0 is the sign that the program has gone. The tick before had a non-zero kind and left the
  // window loaded.
  werte.NaviTyp = 0;
  ASSERT_LE(f.Timer_FormMove.interval(), 150);
  f.Timer_FormMove.timeout({});
  EXPECT_TRUE(entladen());
  // Positions are stored in twips: 210 * 15 = 3150 and, for the top, 120 * 15 = 1800.
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, kFensterKey, QStringLiteral("PosLeft"), QStringLiteral("-")),
            "3150");
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, kFensterKey, QStringLiteral("PosTop"), QStringLiteral("-")),
            "1800");
  // The next window comes up at that place.
  laden(QStringLiteral("Garmin Mobile PC"), QStringLiteral("/opt/gmpc/start"));
  // The stored twips are turned back into pixels, 3150 / 15 = 210 and 1800 / 15 = 120.
  EXPECT_EQ(fenster->frameGeometry().topLeft(), QPoint(210, 120));
}

TEST_F(NaviWindowTest, OpenedFromTheTouchMenuItSavesNoPositionAndGoesBackToTheMenu) {
  werte.DialogParameter = 20;
  NaviWindow& f = laden(QStringLiteral("Garmin Mobile PC"), QStringLiteral("/opt/gmpc/start"));
  ASSERT_FALSE(f.isMinimized());
  werte.NaviTyp = 0;
  f.Timer_FormMove.timeout({});
  EXPECT_TRUE(entladen());
  // Once here, at unload. Leaving through the close box gives two calls, because it goes back to
  // the menu before unloading as well.
  EXPECT_EQ(startMenus, 1);
  // The default "-" comes back because nothing was written under this name; the store was empty
  // when the test began.
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, kFensterKey, QStringLiteral("PosTop"), QStringLiteral("-")),
            "-");
}

TEST_F(NaviWindowTest, MainMenuButtonMinimisesAndGivesTheEmbeddedMainWindowBack) {
  NaviWindow& f = laden(QStringLiteral("Garmin Mobile PC"), QStringLiteral("/opt/gmpc/start"));
  // Set after laden(), because loading can write Tag itself, as the close-box test shows with
  // "Menu".
  f.Tag = QStringLiteral("Emb");
  f.Menu(7)->trigger();
  EXPECT_TRUE(f.isMinimized());
  EXPECT_FALSE(f.Timer_BringNaviTop.isActive());
  EXPECT_EQ(hauptZurueck, 1);
  // The program follows its host into the taskbar and back.
  f.Timer_FormMove.timeout({});
  // The program is minimised by the follower's tick, not at the moment its host is, and restoring
  // works the same way.
  EXPECT_TRUE(display.iconic.contains(kProgramm));
  f.showNormal();
  f.Timer_FormMove.timeout({});
  EXPECT_FALSE(display.iconic.contains(kProgramm));
}

TEST_F(NaviWindowTest, KeysGoToTheMainWindow) {
  NaviWindow& f = laden(QStringLiteral("Garmin Mobile PC"), QStringLiteral("/opt/gmpc/start"));
  QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier);
  // sendEvent() delivers straight to the window and returns when it is done, so neither focus nor
  // an event loop is needed. F5 with Shift reaches the callback as code 116 and shift state 1.
  QCoreApplication::sendEvent(&f, &f5);
  EXPECT_EQ(tasten, (std::vector<std::pair<int, int>>{{116, 1}}));
}

}  // namespace
}  // namespace korvian
