/*
 * Clicks the menus of a real GPSWindow and checks what MainWindowMenus does with them.
 * FakeMenuTargets and the recorders behind the GPS and recording menus write their calls as text
 * into one list, so a comparison covers the calls, their order and the state noted with them.
 * Clicks go through the window's dispatchers, which makes the wiring done by connect part of each
 * such check. Rows of a table share one fixture, so a loop sets the values it depends on and
 * clears the list before it clicks.
 */
#include "main/shell/menus/main_window_menus.h"

#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/testing/fake_menu_targets.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"
#include "main/shell/window_services/tray_symbol.h"
#include "platform/settings/registry.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::FakeMenuTargets;

// A splitter that is never stored: the menu tests leave it alone.
class NoSplitter final : public SplitterAufbau {
 public:
  // The tests here do not click settings item 5, so these answers only serve to build the
  // SplitterEinrichtung that the constructor of MainWindowMenus asks for.
  bool hochfahren() override { return false; }
  void herunterfahren() override {}
  QString fehler() const override { return {}; }
};

class MainWindowMenusTest : public ::testing::Test {
 protected:
  // Fills the settings and the two texts of the receiver message, then puts recorders behind the
  // GPS and recording menus, which MainWindowMenus clicks but does not fill itself, and connects
  // the menus last.
  MainWindowMenusTest() {
    ProgramValues& values = window_.values();
    values.setProgrammPfad(program_.path());
    takeDialogDefaults(values.settings);
    values.texts.SprachTexte[107][2] = "Empfänger";
    values.texts.SprachTexte[108][2] = "Kein Port bekannt";
    testing::recordLoopMenus(window_, targets_.calls);
    menus_.connect([this] { targets_.calls.append("orderlyEnd"); });
    for (const MainTimer timer : {MainTimer::SplitterTimer, MainTimer::WorkTimer, MainTimer::CommTimer,
                                  MainTimer::Maustimer}) {
      // 100 seconds, so that no timer fires during a test while isActive still tells whether it
      // was stopped. Later calls of start() without an argument keep this interval.
      window_.timer(timer).start(100000);
    }
  }

  // True only if both timers run; a false result does not tell which of them stands still.
  bool backgroundTimers() {
    return window_.timer(MainTimer::SplitterTimer).isActive() && window_.timer(MainTimer::WorkTimer).isActive();
  }
  // Takes the path of a real click, through the dispatcher that connect filled, and does not call
  // the handler directly.
  void click(MenuArray array, int index) { window_.menus().click(array, index); }
  QAction* item(MenuArray array, int index) { return window_.menus().item(array, index); }
  void writeLinks(const QByteArray& links) {
    // The [Version] section in front makes the lookup find the right section and not just the
    // first lines.
    ASSERT_TRUE(testing::writeFile(program_.filePath("Update.ini"), "[Version]\nVersion=2.7.12\n[Links]\n" + links));
  }

  // The order of the members matters: the application comes before the window, the redirected
  // store before whatever reads the registry, and `menus_` last, because it keeps references to
  // the members above and must be destroyed first.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir program_;
  QTemporaryDir store_;
  Registry::ScopedStoreFolder storeFolder_{store_.path()};
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  FakeMenuTargets targets_{window_};
  testing::FesteVorlagen templates_;
  GpsFix fix_;
  NoSplitter noSplitter_;
  SplitterEinrichtung splitter_{noSplitter_};
  MainWindowMenus menus_{window_, targets_, templates_, fix_, splitter_};
};

// The stop before a dialog: a playback is stopped rather than the connection; the full stop
// switches the background timers off even when nothing ran.
TEST_F(MainWindowMenusTest, StopRulesBeforeDialogs) {
  struct Row {
    const char* name;
    bool gpsAktiv;
    const char* playback;
    MenuArray array;
    int index;
    QStringList calls;
    // Whether both background timers still run after the click.
    bool timersAfter;
  };
  // The recorders only note a click and leave GPSAktiv as it is. In the last row the loop
  // therefore still counts as connected after "MGPS 2", and no second click follows to reconnect.
  // Its port is 0, outside 1 to 54, so the message comes and no ReceiverDialog is noted.
  const Row rows[] = {
      {"wizard during playback", true, "fahrt.log", MenuArray::MEinst, 0,
       {"MLog 2", "Demoscreen(, param=1)"}, false},
      {"wizard while connected", true, "", MenuArray::MEinst, 0, {"MGPS 2", "Demoscreen(, param=1)"}, false},
      {"wizard while idle", false, "", MenuArray::MEinst, 0, {"Demoscreen(, param=1)"}, true},
      {"system check while idle", false, "", MenuArray::MEinst, 3, {"ComCheck(port=0)", "SystemCheck"}, false},
      {"system check during playback", true, "fahrt.log", MenuArray::MEinst, 3,
       {"MLog 2", "ComCheck(port=0)", "SystemCheck"}, false},
      {"receiver dialog while connected", true, "", MenuArray::MEinst, 2,
       {"MGPS 2", "ComCheck(port=0)"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    window_.values().GPSAktiv = row.gpsAktiv;
    window_.values().LogAbspielDatei = row.playback;
    targets_.calls.clear();
    // The row before may have stopped the timers, and without a fresh start a `true` in
    // timersAfter could not be told from a leftover state.
    window_.timer(MainTimer::SplitterTimer).start();
    window_.timer(MainTimer::WorkTimer).start();
    click(row.array, row.index);
    EXPECT_EQ(targets_.calls, row.calls);
    EXPECT_EQ(backgroundTimers(), row.timersAfter);
    // The wizard runs with parameter 1, which its record shows, and must leave 0 behind.
    EXPECT_EQ(window_.values().DialogParameter.toInt(), 0);
  }
}

TEST_F(MainWindowMenusTest, ReceiverDialogOnlyForAReceiverPort) {
  // Both ends of the range with their neighbours: 1 and 54 open the dialog, 0 and 55 do not, nor
  // does 99.
  const struct {
    int port;
    bool shown;
  } rows[] = {{0, false}, {1, true}, {54, true}, {55, false}, {99, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.port);
    window_.values().GPSPortNr = row.port;
    targets_.calls.clear();
    prompts_.boxes.clear();
    click(MenuArray::MEinst, 2);
    if (row.shown) {
      // "comm=0" notes that CommTimer stood still while the dialog was open; two lines further
      // down it must be running again.
      EXPECT_EQ(targets_.calls, (QStringList{"ComCheck(port=" + QString::number(row.port) + ")", "ReceiverDialog(comm=0)"}));
      EXPECT_TRUE(prompts_.boxes.isEmpty());
      EXPECT_TRUE(window_.timer(MainTimer::CommTimer).isActive());
    } else {
      EXPECT_EQ(targets_.calls, QStringList{"ComCheck(port=" + QString::number(row.port) + ")"});
      // Title and text come from rows 107 and 108 of the text table, filled in the fixture's
      // constructor.
      EXPECT_EQ(prompts_.boxes, QStringList{"critical|Empfänger|Kein Port bekannt"});
    }
  }
}

// The dialog takes the port from a running connection and gives it back when it closes; a
// playback it stopped stays stopped, and an idle loop stays idle.
TEST_F(MainWindowMenusTest, ReceiverDialogReconnectsAConnectionItEnded) {
  // The connect item toggles the connection as the loop does.
  window_.menus().setClickHandler(MenuArray::MGPS, [this](int index) {
    // Replaces the fixture's recorder, which leaves GPSAktiv alone: the reconnect happens only if
    // the first click really ended the connection.
    targets_.calls.append("MGPS " + QString::number(index));
    if (index == 2) window_.values().GPSAktiv = !window_.values().GPSAktiv;
  });
  // In the first row the stop turns GPSAktiv off and the second "MGPS 2" turns it on again. Port
  // 99 gets the message instead of the dialog and is reconnected all the same. A playback is
  // stopped through "MLog 2" and no connect click follows.
  const struct {
    const char* name;
    int port;
    bool gpsAktiv;
    const char* playback;
    QStringList calls;
  } rows[] = {
      {"connected", 4, true, "", {"MGPS 2", "ComCheck(port=4)", "ReceiverDialog(comm=0)", "MGPS 2"}},
      {"connected without a receiver port", 99, true, "", {"MGPS 2", "ComCheck(port=99)", "MGPS 2"}},
      {"idle", 4, false, "", {"ComCheck(port=4)", "ReceiverDialog(comm=0)"}},
      {"playback", 4, true, "fahrt.log", {"MLog 2", "ComCheck(port=4)", "ReceiverDialog(comm=0)"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    window_.values().GPSPortNr = row.port;
    window_.values().GPSAktiv = row.gpsAktiv;
    window_.values().LogAbspielDatei = row.playback;
    targets_.calls.clear();
    click(MenuArray::MEinst, 2);
    EXPECT_EQ(targets_.calls, row.calls);
    EXPECT_EQ(window_.values().GPSAktiv, row.gpsAktiv);
  }
}

TEST_F(MainWindowMenusTest, ReceiverDialogThatLeavesNoPortSwitchesTheSearchOn) {
  // Each round starts with port 4 and check 200 off. If the dialog leaves 4, the check stays off;
  // if it leaves 0, the check goes on.
  for (const int portAfter : {4, 0}) {
    window_.values().GPSPortNr = 4;
    window_.values().settings.EinstCheck[200] = false;
    // The port that the fake dialog leaves in GPSPortNr when it closes.
    targets_.portAfterReceiverDialog = portAfter;
    click(MenuArray::MEinst, 2);
    EXPECT_EQ(window_.values().settings.EinstCheck[200], portAfter == 0);
  }
}

TEST_F(MainWindowMenusTest, SystemCheckForgetsTheGpsPortWhenAConfiguredTmcReceiverWasNotFound) {
  // The first two rows show that either check is enough to clear port 6 when TMC is not active. In
  // the third row TMC is active and in the fourth no receiver is configured, so ComCheck still
  // sees 6.
  const struct {
    bool check217;
    bool check218;
    bool tmcAktiv;
    int portAtCheck;
  } rows[] = {{true, false, false, 0}, {false, true, false, 0}, {true, false, true, 6}, {false, false, false, 6}};
  for (const auto& row : rows) {
    window_.values().GPSPortNr = 6;
    window_.values().settings.EinstCheck[217] = row.check217;
    window_.values().settings.EinstCheck[218] = row.check218;
    window_.values().TMCAktiv = row.tmcAktiv;
    targets_.calls.clear();
    click(MenuArray::MEinst, 3);
    EXPECT_EQ(targets_.calls, (QStringList{"ComCheck(port=" + QString::number(row.portAtCheck) + ")", "SystemCheck"}));
  }
}

TEST_F(MainWindowMenusTest, SoftwarePortSearchesAgainAndChecksTheSystemWhenThePairChanged) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    targets_.calls.clear();
    // The answers of VirtuellePorts in the order of its calls: in the port search, before the
    // dialog and after it. With 21, 21, 23 the last two differ and the system check follows. A
    // single 21 has to serve for all three calls.
    targets_.virtGpsNr = changed ? std::deque<int>{21, 21, 23} : std::deque<int>{21};
    click(MenuArray::MEinst, 4);
    // "aktiv=1,dialog=1" notes that GPSAktiv and PortDialogAktiv were both set during the search;
    // the checks at the end see them cleared again.
    QStringList expected{"closeSplitterPort",       "closeVirtualPort",  "VirtuellePorts",
                         "ComPortAuto(aktiv=1,dialog=1)", "VirtuellePorts", "VirtualPortDialog",
                         "Pause(0)",                "VirtuellePorts"};
    if (changed) expected << "ComCheck(port=0)" << "SystemCheck";
    EXPECT_EQ(targets_.calls, expected);
    EXPECT_FALSE(window_.values().GPSAktiv);
    EXPECT_FALSE(window_.values().PortDialogAktiv);
  }
}

TEST_F(MainWindowMenusTest, PoiManagementClickedTwiceClosesAndUnticks) {
  // Opens the window: the tick goes on, the POI display is refreshed before the window shows, and
  // DialogParameter 0 gives the placement Free.
  click(MenuArray::MPOI, 3);
  EXPECT_TRUE(window_.menus().ticked(MenuArray::MPOI, 3));
  EXPECT_EQ(targets_.calls, (QStringList{"POIAnzeige", "TrafficWindow(Free)", "clearStationLogo"}));
  targets_.calls.clear();
  // The tick from the first click makes this one close the window; nothing is shown or refreshed
  // again.
  click(MenuArray::MPOI, 3);
  EXPECT_FALSE(window_.menus().ticked(MenuArray::MPOI, 3));
  EXPECT_EQ(targets_.calls, QStringList{"closeTrafficWindow"});
}

TEST_F(MainWindowMenusTest, PoiManagementFromTheTouchMenuAndEmbedded) {
  // The big message needs the touch menu, German and less than 10 km together. The second and
  // third rows each break one condition, with 10 as the first distance that no longer counts. The
  // last row keeps parameter 20, yet embedded mode decides.
  const struct {
    const char* name;
    bool embedded;
    int dialogParameter;
    const char* language;
    double totalKm;
    QStringList calls;
  } rows[] = {
      {"touch menu, new German user", false, 20, "german", 5,
       {"POIAnzeige", "TrafficWindow(TouchMenu)", "ShowBigMessage", "clearStationLogo"}},
      {"touch menu, driven far", false, 20, "german", 10, {"POIAnzeige", "TrafficWindow(TouchMenu)", "clearStationLogo"}},
      {"touch menu, English", false, 20, "english", 5, {"POIAnzeige", "TrafficWindow(TouchMenu)", "clearStationLogo"}},
      {"embedded", true, 20, "german", 5, {"POIAnzeige", "TrafficWindow(Embedded)", "clearStationLogo"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    window_.values().EmbeddedModus = row.embedded;
    window_.values().DialogParameter = row.dialogParameter;
    window_.values().texts.SprachName = row.language;
    fix_.Gesamtkm = row.totalKm;
    // A tick left by the row before would turn this click into a close.
    window_.menus().setTicked(MenuArray::MPOI, 3, false);
    targets_.calls.clear();
    click(MenuArray::MPOI, 3);
    EXPECT_EQ(targets_.calls, row.calls);
    if (row.embedded) {
      // Title and minimizing are side effects of platzierung and show that the main window steps
      // aside before the traffic window opens.
      EXPECT_EQ(window_.windowTitle(), "Embedded...");
      EXPECT_TRUE(window_.isMinimized());
    }
  }
}

TEST_F(MainWindowMenusTest, MiniDisplayFollowsItsOwnShownFlag) {
  click(MenuArray::MPOI, 2);
  EXPECT_TRUE(window_.menus().ticked(MenuArray::MPOI, 2));
  targets_.warningShown = false;  // the window closed itself
  click(MenuArray::MPOI, 2);
  // The tick was still set from the first click while the window was gone. The second click must
  // show it again and keep the tick; only the third, with the window open, unloads it and takes
  // the tick away.
  EXPECT_TRUE(window_.menus().ticked(MenuArray::MPOI, 2));
  click(MenuArray::MPOI, 2);
  EXPECT_FALSE(window_.menus().ticked(MenuArray::MPOI, 2));
  EXPECT_EQ(targets_.calls, (QStringList{"showPoiWarning", "showPoiWarning", "unloadPoiWarning"}));
}

// The POI import leaves the receiver connected.
TEST_F(MainWindowMenusTest, ImportAndPoiSettingsRunWithTheTimersOff) {
  // Set so that a stop of the loop would show up as an "MGPS 2" in the list; the expected calls
  // contain none.
  window_.values().GPSAktiv = true;
  click(MenuArray::MPOI, 6);
  EXPECT_EQ(targets_.calls, (QStringList{"Import(param=0, timers off)", "POIAnzeige"}));
  EXPECT_TRUE(window_.values().GPSAktiv);
  EXPECT_TRUE(backgroundTimers());
  // The second round starts from an idle loop and opens item 7, with parameter 1 and without the
  // refresh of the POI display. The timers must run afterwards here as well.
  window_.values().GPSAktiv = false;
  targets_.calls.clear();
  click(MenuArray::MPOI, 7);
  EXPECT_EQ(targets_.calls, QStringList{"Import(param=1, timers off)"});
  EXPECT_TRUE(backgroundTimers());
  EXPECT_EQ(window_.values().DialogParameter.toInt(), 0);
}

TEST_F(MainWindowMenusTest, StartSwitchesFullScreenAndMinimizedAreNeverBothTicked) {
  // Step by step: 8 on; 9 on and 8 off; 9 off; 8 on; 8 off; 9 on; 8 on and 9 off. The list passes
  // through switching on, switching off and changing over, and ends with only 8 ticked.
  const QList<int> clicks{8, 9, 9, 8, 8, 9, 8};
  for (const int index : clicks) {
    click(MenuArray::MEinst, index);
    EXPECT_FALSE(window_.menus().ticked(MenuArray::MEinst, 8) && window_.menus().ticked(MenuArray::MEinst, 9));
  }
  EXPECT_TRUE(window_.menus().ticked(MenuArray::MEinst, 8));
  // These three toggle independently, so the new state is compared with the one before and not
  // with a fixed value.
  for (const int index : {10, 11, 12}) {
    const bool before = window_.menus().ticked(MenuArray::MEinst, index);
    click(MenuArray::MEinst, index);
    EXPECT_NE(window_.menus().ticked(MenuArray::MEinst, index), before);
  }
}

TEST_F(MainWindowMenusTest, OpeningAMenuWithTheLocationServiceDisablesReceiverAndSystemCheck) {
  // Menus 10, 5 and 15 belong to those that stop the pointer timer, and with "LocationAPI" they
  // disable both items. Another port setting leaves the items enabled. Menu 4 is not among them,
  // so its timer runs on.
  const struct {
    int menu;
    const char* port;
    bool enabled;
    bool pointerTimer;
  } rows[] = {{10, "LocationAPI", false, false}, {10, "4800,n,8,1", true, false}, {5, "LocationAPI", false, false},
              {15, "LocationAPI", false, false}, {4, "4800,n,8,1", true, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.menu);
    window_.values().settings.EinstWerte[1][211] = row.port;
    // Both items start enabled and the timer running, so that a row does not pass on what the row
    // before left behind.
    item(MenuArray::MEinst, 2)->setEnabled(true);
    item(MenuArray::MEinst, 3)->setEnabled(true);
    window_.timer(MainTimer::Maustimer).start();
    menus_.Menu_Click(row.menu);
    EXPECT_EQ(item(MenuArray::MEinst, 2)->isEnabled(), row.enabled);
    EXPECT_EQ(item(MenuArray::MEinst, 3)->isEnabled(), row.enabled);
    EXPECT_EQ(window_.timer(MainTimer::Maustimer).isActive(), row.pointerTimer);
  }
  // Opening the menu through the bar reaches the same rule.
  window_.values().settings.EinstWerte[1][211] = "LocationAPI";
  // Emits the signal Qt sends when a menu opens, which checks the connection made by connect and
  // not just Menu_Click itself.
  emit item(MenuArray::Menu, 10)->menu()->aboutToShow();
  EXPECT_FALSE(item(MenuArray::MEinst, 2)->isEnabled());
  // Item 16 must lead to the function handed to connect and to no other recorded call.
  click(MenuArray::Menu, 16);
  EXPECT_EQ(targets_.calls, QStringList{"orderlyEnd"});
}

// [Links] of the downloaded Update.ini opens only as a web address; a path would start a program.
TEST_F(MainWindowMenusTest, LinksOpenOnlyWebAddresses) {
  // An entry that is no web address falls back to the setting: "/bin/sh" with a fallback opens the
  // fallback. The setting has to meet the same rule, so "/usr/bin/xterm" opens nothing.
  const struct {
    const char* stored;
    const char* fallback;
    const char* opened;  // nullptr: nothing opens and the item is disabled
  } rows[] = {
      {"http://poi.example.org/liste", "", "http://poi.example.org/liste"},
      {"https://poi.example.org/", "https://fallback.example.org/", "https://poi.example.org/"},
      {"/bin/sh", "", nullptr},
      {"file:///etc/passwd", "", nullptr},
      {"file:", "", nullptr},
      {"javascript:alert(1)", "", nullptr},
      {"/bin/sh", "https://fallback.example.org/", "https://fallback.example.org/"},
      {"", "/usr/bin/xterm", nullptr},
      {"", "", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    // Both items get the same entry and the same fallback, so each row checks the two download
    // links alike.
    writeLinks(QByteArray("POIDownload=") + row.stored + "\nMapDownload=" + row.stored + "\n");
    for (const char* key : {"POIDownload", "MapDownload"}) targets_.fallbacks[key] = row.fallback;
    const struct {
      MenuArray array;
      int index;
    } items[] = {{MenuArray::MPOI, 5}, {MenuArray::MKarte, 6}};
    for (const auto& link : items) {
      targets_.calls.clear();
      click(link.array, link.index);
      // Comes after the click on purpose: the click resolves the address on its own, and this
      // opening then brings the enabled state up to date for the checks below.
      menus_.Menu_Click(15);
      if (row.opened == nullptr) {
        EXPECT_TRUE(targets_.calls.isEmpty());
        EXPECT_FALSE(item(link.array, link.index)->isEnabled());
      } else {
        EXPECT_EQ(targets_.calls, QStringList{QString("ProgrammStarten(") + row.opened + ")"});
        EXPECT_TRUE(item(link.array, link.index)->isEnabled());
      }
    }
  }
}

// The home page comes from its setting alone, never from the downloaded file.
TEST_F(MainWindowMenusTest, HomePageOnlyFromItsSetting) {
  // The file offers a valid address while the setting is still missing, so an enabled item here
  // would mean that the file had been used.
  writeLinks("Homepage=https://elsewhere.example.org/\n");
  menus_.Menu_Click(15);
  EXPECT_FALSE(item(MenuArray::Minfo, 1)->isEnabled());
  click(MenuArray::Minfo, 1);
  EXPECT_TRUE(targets_.calls.isEmpty());
  // With the setting in place the item becomes enabled at the next opening and opens this address,
  // not the one from the file.
  targets_.fallbacks["Homepage"] = "https://home.example.org/";
  menus_.Menu_Click(15);
  EXPECT_TRUE(item(MenuArray::Minfo, 1)->isEnabled());
  click(MenuArray::Minfo, 1);
  EXPECT_EQ(targets_.calls, QStringList{"ProgrammStarten(https://home.example.org/)"});
}

TEST_F(MainWindowMenusTest, MapInfoAndSettingsItemsReachTheirWindows) {
  // The map window follows the placement in its three forms, while the navigation window opened
  // from the touch menu is still Free. Item 5 of the map menu has no action, so its list stays
  // empty.
  const struct {
    MenuArray array;
    int index;
    bool embedded;
    int dialogParameter;
    QStringList calls;
  } rows[] = {
      {MenuArray::MKarte, 2, false, 0, {"MapWindow(Free)"}},
      {MenuArray::MKarte, 2, false, 20, {"MapWindow(TouchMenu)"}},
      {MenuArray::MKarte, 2, true, 0, {"MapWindow(Embedded)"}},
      {MenuArray::MKarte, 3, false, 20, {"NavigationWindow(Free)"}},
      {MenuArray::MKarte, 3, true, 0, {"NavigationWindow(Embedded)"}},
      {MenuArray::MKarte, 4, false, 20, {"importMap"}},
      {MenuArray::MKarte, 5, false, 0, {}},
      {MenuArray::Minfo, 6, false, 0, {"showAboutBox"}},
      {MenuArray::Minfo, 9, false, 0, {"updateCheckWithReport"}},
      {MenuArray::MEinst, 20, false, 0, {"OpenEinstellungen(0)"}},
  };
  for (const auto& row : rows) {
    window_.values().EmbeddedModus = row.embedded;
    window_.values().DialogParameter = row.dialogParameter;
    targets_.calls.clear();
    click(row.array, row.index);
    EXPECT_EQ(targets_.calls, row.calls);
  }
  EXPECT_EQ(window_.values().DialogParameter.toInt(), 0);  // the map import resets it
  targets_.calls.clear();
  click(MenuArray::Minfo, 2);
  // The help page is looked for below the program folder that the fixture set, here the temporary
  // one.
  EXPECT_EQ(targets_.calls, QStringList{"ProgrammStarten(" + program_.path() + "/Data/Help/Index.html)"});
}

// Help that nothing can open (no browser) tells the user so; help that opens shows no box.
TEST_F(MainWindowMenusTest, HelpThatNothingCanOpenSaysSo) {
  // Title and text of the warning; #1 in the text is the place for the path of the page.
  window_.values().texts.SprachTexte[156][2] = "Hilfe";
  window_.values().texts.SprachTexte[157][2] = "Kein Browser für #1";
  const QString help = program_.path() + "/Data/Help/Index.html";
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens ? "opens" : "no browser");
    // The answer ProgrammStarten gives: true stands for a page that was opened, false for a
    // desktop without a program for it.
    targets_.opens = opens;
    targets_.calls.clear();
    prompts_.boxes.clear();
    click(MenuArray::Minfo, 2);
    EXPECT_EQ(targets_.calls, QStringList{"ProgrammStarten(" + help + ")"});
    EXPECT_EQ(prompts_.boxes, opens ? QStringList{} : QStringList{"warning|Hilfe|Kein Browser für " + help});
  }
}

TEST_F(MainWindowMenusTest, PositionAsKmlOnlyWithAPositionAndWithAPointInAnyLocale) {
  const QLocale previous;
  // German writes 7,5 with a comma, which would break the coordinates, because the comma separates
  // them in KML. The default is put back before the checks, so a failing check cannot leave it
  // changed for other tests.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  window_.values().texts.SprachTexte[95][1] = "Tempo #1µHöhe #2µ#3 #4";
  window_.values().texts.SprachTexte[96][2] = "Hier bin ich";
  const QString file = program_.filePath("Korvian.kml");
  // One coordinate is zero in each pair, and either is enough: neither a file nor a call may
  // result.
  for (const auto& [laenge, breite] : {std::pair{0.0, 50.5}, std::pair{7.5, 0.0}}) {
    fix_.Laenge = laenge;
    fix_.Breite = breite;
    click(MenuArray::MKarte, 7);
  }
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(targets_.calls.isEmpty());
  // Now both are set. The height stays at its initial 0 and appears as "Höhe 0" in the
  // description.
  fix_.Laenge = 7.5;
  fix_.Breite = 50.25;
  fix_.Geschwindigkeit = 88;
  click(MenuArray::MKarte, 7);
  QLocale::setDefault(previous);
  EXPECT_EQ(targets_.calls, QStringList{"ProgrammStarten(" + file + ")"});
  const QString text = QString::fromUtf8(testing::readAll(file));
  // Longitude comes first, then latitude, both with a decimal point in spite of the German locale.
  EXPECT_TRUE(text.contains("<coordinates>7.5,50.25,2</coordinates>")) << text.toStdString();
  // #1 became the speed 88, and each "µ" of the template a line break of "\r\n".
  EXPECT_TRUE(text.contains("<![CDATA[Tempo 88\r\nHöhe 0\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("<name>Hier bin ich</name>"));
  EXPECT_FALSE(text.contains("ScreenOverlay"));  // no maker server set
}

// The keys beside the captions are text only: a key press acts once, through the key handler.
TEST_F(MainWindowMenusTest, KeysShowBesideTheirItemsWithoutShortcuts) {
  const struct {
    MenuArray array;
    int index;
    const char* key;
  } rows[] = {{MenuArray::MPOI, 2, "F11"}, {MenuArray::MPOI, 3, "F12"}, {MenuArray::Minfo, 2, "F1"}};
  for (const auto& row : rows) {
    // The key follows the caption after a tab, which Qt shows in the shortcut column, while the
    // action's own shortcut stays empty.
    EXPECT_TRUE(item(row.array, row.index)->text().endsWith(QString("\t") + row.key));
    EXPECT_TRUE(item(row.array, row.index)->shortcut().isEmpty());
    window_.setMenuCaption(row.array, row.index, "Neu");
    // A new caption replaces only the part before the tab, and menuCaption gives that part back
    // without the key. Code that compares captions therefore never sees the key.
    EXPECT_EQ(item(row.array, row.index)->text(), QString("Neu\t") + row.key);
    EXPECT_EQ(window_.menuCaption(row.array, row.index), "Neu");
  }
  // An item without a key has no tab at its end.
  EXPECT_EQ(item(MenuArray::MPOI, 5)->text(), "POI Download");
}

TEST_F(MainWindowMenusTest, QuickStartMenuTakesTheProgramNameUnlessEmbedded) {
  menus_.StarteMenu();
  // Only the mode changes between the two calls: the name becomes empty and the parameter stays 2.
  window_.values().EmbeddedModus = true;
  menus_.StarteMenu();
  EXPECT_EQ(targets_.calls, (QStringList{"Demoscreen(Korvian, param=2)", "Demoscreen(, param=2)"}));
}

TEST_F(MainWindowMenusTest, TrayDoubleClickRestoresTheWindowAndRemovesTheIcon) {
  window_.showMinimized();
  // Neither these two other message values, nor the context press, nor 0 may restore the window or
  // remove the icon.
  for (const int message : {0x201 * 15, 0x202 * 15, TraySymbol::kContextPress, 0}) {
    menus_.TrayBild_MouseMove(0, 0, message, 0);
  }
  EXPECT_TRUE(targets_.calls.isEmpty());
  EXPECT_TRUE(window_.isMinimized());
  // The same call with the double click's value takes the icon away and brings the window back
  // from its minimized state.
  menus_.TrayBild_MouseMove(0, 0, TraySymbol::kDoubleClick, 0);
  EXPECT_EQ(targets_.calls, QStringList{"removeTrayIcon"});
  EXPECT_FALSE(window_.isMinimized());
  EXPECT_TRUE(window_.isVisible());
}

}  // namespace
}  // namespace korvian
