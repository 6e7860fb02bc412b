// The system check in the program: the settings menu of the real main window opens the check
// dialog through the program's parts, and "/balance" on the command line reaches the mixer.

#include "main/app/wiring/system_check_parts.h"

#include "common/testing/screenshot.h"
#include "common/testing/suite_time.h"

#include "main/app/testing/program_window_test.h"
#include "main/app/windows/demoscreen_opener.h"
#include "main/app/windows/window_notice_view.h"
#include "main/app/wiring/menu_parts.h"
#include "main/app/wiring/program_parts.h"
#include "main/app/wiring/settings_window.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/menus/main_window_menus.h"
#include "main/shell/menus/splitter_setup.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/start_end/command_line.h"
#include "main/shell/start_end/start_parameter.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_mixer.h"
#include "platform/testing/fake_sound_player.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Position of the system check in the settings menu, as passed to `click`.
constexpr int kSystemCheckItem = 3;

// The program's parts as the program wires them, without its buses.
class SystemCheckPartsTest : public testing::ProgramWindowTest {
 protected:
  void SetUp() override {
    // The base class goes first, because the lines below use the folder and window it provides.
    ProgramWindowTest::SetUp();
    QDir().mkpath(ordner.filePath(QStringLiteral("Data/Menu")));
    ProgramValues& values = window.values();
    // No receiver: neither the port search nor a set port, so the menu's port check is quick.
    values.settings.EinstCheck[200] = false;
    values.settings.EinstWerte[1][210] = QStringLiteral("0");
    values.settings.EinstCheck[248] = false;
    // Gives the program's parts the check that holds the fake mixer; the balance test reaches that
    // mixer through them.
    parts.setSystemCheck(&systemCheck);
    parts.connectGpsMenus();
    // The menu entries need their handlers before the first test can click one.
    menus.connect([] {});
    // No Wine prefix: every program row is grey.
    qputenv("WINEPREFIX", ordner.filePath(QStringLiteral("no-prefix")).toLocal8Bit());
  }
  // The variable belongs to the whole process and would otherwise carry over into later tests.
  void TearDown() override { qunsetenv("WINEPREFIX"); }

  // The order of these members matters: each is built from ones above it, such as the templates
  // from `parts`, the settings window from both, and the menus from nearly everything. Destruction
  // runs the other way, so users go before what they refer to.
  testing::FakeSoundPlayer sound;
  WindowNoticeView noticeView{window};
  NoticeChannel notices{noticeView, window.values().settings, window.values().texts, clockShift, sound};
  testing::FakeMixer mixer;
  dbus::ProgramBus sessionBus{QDBusConnection::sessionBus()};
  ProgramParts parts{window, nullptr, clockShift, sound, sessionBus};
  ProgramTemplateEnvironment templates{window.values(), parts.fix()};
  SettingsWindow settingsWindow{window, parts, templates};
  SystemCheckParts systemCheck{window, parts.gps(), mixer, templates};
  DemoscreenOpener demoscreens{window, parts.windowServices(), parts.fix(), templates};
  MenuParts menuParts{window,    parts.gps(),    notices,    parts.kartenfenster(), parts.internet(),
                      parts.trafficWindow(), templates, settingsWindow, systemCheck,
                      parts.windowServices(), demoscreens, parts.naviWindow()};
  SplitterEinrichtung splitterSetup{menuParts.loopSplitter()};
  MainWindowMenus menus{window, menuParts, templates, parts.fix(), splitterSetup};
};

// The click blocks while the modal dialog is open, so a timer inspects and closes the dialog from
// within its event loop. The checks run afterwards on what was recorded.
TEST_F(SystemCheckPartsTest, SettingsMenuOpensTheCheckWithItsRows) {
  window.resize(800, 600);
  window.show();
  // Holds copies of what the timer saw, since the dialog no longer exists when the expectations
  // are checked.
  struct Gesehen {
    QString klasse;
    QStringList zeilen;
    QStringList graueZeilen;
    QString wine;
    QPoint mitte;
    bool geschlossen = false;
  } gesehen;
  // Looks at the first modal window once it is up; gives up after a while.
  QTimer nachsehen;
  QElapsedTimer uhr;
  uhr.start();
  nachsehen.callOnTimeout([&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) {
      // If no modal widget shows up in time, this ends the running event loops. The click then
      // returns with `geschlossen` still false, and the test fails instead of hanging.
      if (uhr.elapsed() > testing::eventWaitMs()) QCoreApplication::exit(1);
      return;
    }
    // Stopped at once, so the inspection cannot run a second time.
    nachsehen.stop();
    gesehen.klasse = dialog->objectName();
    for (const char* name : {"LSsys", "VirenLabel", "MapDir7Label", "AutoMapaLabel", "NavLabel", "GarminLabel",
                             "RCWinLabel", "TB5Label", "WarnLab", "StartMenuLabel"}) {
      // A label that is not found is skipped, so the later count of 10 also proves that every name
      // exists. The order of the names fixes the index of each row: `MapDir7Label` is third and is
      // checked as `zeilen[2]`.
      if (const auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name))) {
        gesehen.zeilen.append(label->text());
        if (!label->isEnabled()) gesehen.graueZeilen.append(QString::fromLatin1(name));
      }
    }
    gesehen.wine = dialog->findChild<QLabel*>(QStringLiteral("WineLabel"))->text();
    gesehen.mitte = dialog->frameGeometry().center();
    testing::saveScreenshot(dialog->grab(), QStringLiteral("system_check_from_menu"));
    // What a writer does when it integrates its program.
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, QStringLiteral("NavigationEXE"),
                              QStringLiteral("C:\\Navi\\navi.exe"));
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, QStringLiteral("NavigationID"),
                              QStringLiteral("9"));
    // Closing lets `showSystemCheck` go on to its last step, which reads the two registry values
    // just written.
    dialog->close();
    gesehen.geschlossen = true;
  });
  nachsehen.start(50);
  // Returns only after the dialog has closed.
  window.menus().click(MenuArray::MEinst, kSystemCheckItem);
  ASSERT_TRUE(gesehen.geschlossen) << "no modal dialog opened";
  EXPECT_EQ(gesehen.klasse, u"SystemCheck");
  ASSERT_EQ(gesehen.zeilen.size(), 10);
  EXPECT_EQ(gesehen.zeilen[2], u"Mapfactor Navigator - ComPort Einstellung");
  // Eight of the ten rows are grey; `WarnLab` and `StartMenuLabel` are absent here, so they stay
  // enabled without a prefix.
  EXPECT_EQ(gesehen.graueZeilen, (QStringList{"LSsys", "VirenLabel", "MapDir7Label", "AutoMapaLabel", "NavLabel",
                                              "GarminLabel", "RCWinLabel", "TB5Label"}));
  EXPECT_EQ(gesehen.wine, u"Wine: –");
  // Centres are whole pixels, so odd and even sizes can differ by one in each direction, which
  // makes a sum of 2.
  EXPECT_LE((gesehen.mitte - window.geometry().center()).manhattanLength(), 2) << "centred over the main window";
  // The program takes over what the check integrated.
  EXPECT_EQ(window.values().NavigationEXE, u"C:\\Navi\\navi.exe");
  EXPECT_EQ(window.values().NavigationID, 9);
  EXPECT_TRUE(window.menus().item(MenuArray::MKarte, 3)->isVisible());
}

// Undoing the menu integration in the check ends it for the running program at once.
TEST_F(SystemCheckPartsTest, UndoOfTheIntegrationClearsTheProgramsValues) {
  QFile standard(ordner.filePath(QStringLiteral("Data/Menu/menu_standard.ini")));
  ASSERT_TRUE(standard.open(QIODevice::WriteOnly));
  standard.write("[Menu]\n");
  standard.close();
  ProgramValues& values = window.values();
  // Path and number are set in memory and not in the registry, so rereading the registry is enough
  // to clear them.
  values.NavigationEXE = QStringLiteral("C:\\Navi\\navi.exe");
  values.NavigationID = 9;
  QAction* naviStart = window.menus().item(MenuArray::MKarte, 3);
  naviStart->setVisible(true);
  SystemCheck dialog(systemCheck.teile(), &window);
  // The dialog is never executed, so the step after closing in `showSystemCheck` plays no part.
  // The values can only change through the `integrationGeaendert` callback, during this call.
  dialog.IntegrationZuruecknehmen();
  EXPECT_TRUE(values.NavigationEXE.isEmpty());
  // The registry holds no number, so the default "0" is read and replaces the 9.
  EXPECT_EQ(values.NavigationID, 0);
  EXPECT_FALSE(naviStart->isVisible());
  EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(u'\n').toStdString();
}

// The check reads the loop's values and the dialog font of the program's settings.
TEST_F(SystemCheckPartsTest, TheCheckSeesTheProgramsValues) {
  ProgramValues& values = window.values();
  values.GPSPortNr = 4;
  values.gps.VirtPortNr = 20;
  values.gps.VirtGPSNr = 21;
  values.ports.PortTabelle[9] = 21;
  values.settings.EinstWerte[1][211] = QStringLiteral("9600,n,8,1");
  values.settings.EinstWerte[1][5] = QStringLiteral("DejaVu Serif");
  values.settings.EinstWerte[1][6] = QStringLiteral("13");
  values.settings.EinstCheck[215] = true;
  parts.fix().Tageskm = 12.5;
  // Taken after the values are set, because the font settings are copied at this point; the loop's
  // values are read only by the `werte()` call that follows.
  const SystemCheckTeile teile = systemCheck.teile();
  const SystemCheckWerte werte = teile.werte();
  EXPECT_EQ(werte.GPSPortNr, 4);
  EXPECT_EQ(werte.VirtPortNr, 20);
  EXPECT_EQ(werte.VirtGPSNr, 21);
  EXPECT_EQ(werte.PortTabelle[9], 21);
  EXPECT_EQ(werte.gpsEinstellung, u"9600,n,8,1");
  EXPECT_TRUE(werte.splitterEinstellung215);
  EXPECT_EQ(werte.TagesKm, 12.5);
  EXPECT_EQ(teile.programmOrdner, values.ProgrammPfad);
  // WINEPREFIX names a folder that was never made, so no prefix is passed on.
  EXPECT_FALSE(teile.prefix.has_value());
  // The bundle is const and still needed, so the dialog gets a copy. The two widgets checked below
  // show that font name and size reach the dialog as it is built.
  SystemCheck dialog(SystemCheckTeile(teile), &window);
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("NavLabel"))->font().family(), u"DejaVu Serif");
  EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("MapOhneSplitter"))->font().pointSizeF(), 13);
}

// Runs the balance both ways. From the command line, 50 and 40 become 50 and 50 with no question,
// so the quieter side is raised to the louder one.
TEST_F(SystemCheckPartsTest, BalanceOnTheCommandLineReachesTheMixerWithoutAsking) {
  mixer.devices = {{50, 40}};
  EXPECT_EQ(StartParameter(window, parts, CommandLine({QStringLiteral("/balance")})), SwitchOutcome::ProgramEnds);
  EXPECT_EQ(mixer.devices[0], (std::vector<double>{50, 50}));
  EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(u'\n').toStdString();

  // The program's balance without the command line asks first.
  parts.fix().Tageskm = 3;
  mixer.devices = {{30, 60}};
  prompts.answerYes = false;
  parts.Balance(0);
  // The answer was no, so 30 and 60 stay as they were, and exactly one question was asked.
  EXPECT_EQ(mixer.devices[0], (std::vector<double>{30, 60}));
  EXPECT_EQ(prompts.boxes.size(), 1);
}

}  // namespace
}  // namespace korvian
