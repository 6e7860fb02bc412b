/*
 * Loads settings into real windows while the store and the program folder lie in temporary
 * directories, with a fixed clock and recording fakes for prompts and design parts. A test puts
 * values or files in place, calls load() and checks arrays, menus, files, boxes and recorded
 * calls. The store and the evaluation belong to the fixture and outlive a window, so a second
 * load() in the same test reads what an earlier window saved.
 */
#include "main/shell/main_window/settings_loading.h"

#include "common/run/debug_log.h"
#include "common/files/ini_file.h"
#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/shell/start_end/end_save.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/main_window/window_values.h"
#include "main/shell/testing/fake_end_save_parts.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

// Records just the calls and the geometry that tests can ask about; the rest does nothing.
class FakeLoadParts : public SettingsLoadParts {
 public:
  void switchTransparency() override {}
  void arrangeControls() override { calls.append("arrange"); }
  void drawGdiParts() override {}
  bool nightDesignLoaded() const override { return false; }
  void unloadDimmingWindow() override {}
  void restartGpsLoop() override {}
  void stopInternetTrafficReplay() override {}
  void unloadTouchBar() override { calls.append("touchbar"); }
  void setSpeedometerGeometry(const std::array<double, 4>& values) override { geometry = values; }
  void gdiInit() override { calls.append("gdi"); }
  QStringList calls;
  std::array<double, 4> geometry{};
};

// The order of the members matters: the store's folder exists before the store is redirected to it
// and is removed after the redirection ends, and clock, shift and evaluation are built in the
// order in which they refer to each other.
class SettingsLoadingTest : public ::testing::Test {
 protected:
  // Does a start-up load by default. Folder, clock and evaluation have to be set before INILaden,
  // which builds paths from the folder, dates the way point section and writes counters and
  // position into the evaluation's fix.
  std::unique_ptr<GPSWindow> load(const QString& designFile = {}, int Reg = 0) {
    auto window = std::make_unique<GPSWindow>(&prompts_);
    ProgramValues& values = window->values();
    values.setProgrammPfad(program_.path());
    values.clock = &clock_;
    values.auswertung = &evaluation_;
    INILaden(*window, parts_, designFile, Reg);
    return window;
  }
  // Writes one text below the program's key, as a stored setting would be found at the next load.
  static void store(const QString& key, const QString& name, const QString& text) {
    Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramKey + "\\" + key, name, text);
  }
  QString path(const QString& relative) const { return program_.filePath(relative); }

  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir storeFolder_;
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  QTemporaryDir program_;
  ManualClock clock_{QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC)};
  UnavailableClockSetter clockSetter_;
  ClockShift shift_{clock_, clockSetter_};
  NmeaAuswertung evaluation_{shift_};
  testing::RecordingPrompts prompts_;
  FakeLoadParts parts_;
};

// The store holds no version, which reads as 0 and so lies below every bound in the upgrade steps.
TEST_F(SettingsLoadingTest, FirstStartRunsEveryUpgrade) {
  // This is the stored tick of MLog 3. It is set on purpose, to show below that a version under
  // 2.7 ignores it.
  store("CheckMenu", "53", "1");
  const auto window = load();
  const SettingsArrays& settings = window->values().settings;
  for (const int number : {150, 151, 101, 102, 103, 105, 106, 110}) {
    EXPECT_TRUE(settings.EinstCheck[number]) << number;
  }
  EXPECT_EQ(settings.EinstWerte[1][221], "0");
  EXPECT_EQ(settings.EinstWerte[1][90], settings.EinstWerte[1][190]);
  // The German text shows that the window's texts are German here, without a language file loaded
  // by the test.
  EXPECT_EQ(SystemAPI::INILesen(path("POI/POI_Settings.ini"), "WayPoints", "SayforPOI"), "einem Wegpunkt");
  EXPECT_EQ(SystemAPI::INILesen(path("POI/POI_Settings.ini"), "WayPoints", "Radius"), "500000");
  EXPECT_FALSE(window->menus().ticked(MenuArray::MLog, 3)) << "recording ticks only from 2.7 on";
  EXPECT_EQ(settings.EinstWerte[1][120], program_.path() + "/Maps/Garmin");
  EXPECT_TRUE(prompts_.boxes.isEmpty()) << prompts_.boxes.join("\n").toStdString();
  EXPECT_TRUE(parts_.calls.contains("gdi"));
}

TEST_F(SettingsLoadingTest, StoredVersionDecidesWhichUpgradesRun) {
  // Chosen around the bounds: 2.47, 2.59 and 2.6 are the last versions inside a "<=" step, 2.7,
  // 2.72, 2.77 and 2.8 the first ones past a "<" step, and 2.95 still lies below 2.96. The
  // program's own version stands for a start without upgrades.
  const QString versions[] = {"2.47", "2.59", "2.6", "2.7", "2.72", "2.77", "2.8", "2.95",
                              storedVersionText(kProgramVersion)};
  for (const QString& version : versions) {
    // A POI_Settings.ini left by the round before would make a version from 2.77 on look as if it
    // had written the file.
    QDir(path("POI")).removeRecursively();
    store("Programm", "Version", version);
    store("CheckMenu", "53", "1");
    // Stored as off, so a check that is on after the load can only come from the upgrade.
    store("Check", "101", "0");
    store("Check", "150", "0");
    // The stored tick of MEinst 9, which the step up to 2.6 clears and later versions keep.
    store("CheckMenu", "409", "1");
    // The key and the old file are put back in each round, because the round with 2.47 removes
    // both.
    store("TMCWindow", "Left", "1");
    ASSERT_TRUE(testing::writeFile(path("GPSTMC.res"), "old"));
    const auto window = load();
    const SettingsArrays& settings = window->values().settings;
    const double v = version.toDouble();
    const std::string at = "stored " + version.toStdString();
    EXPECT_EQ(QFile::exists(path("Data/TMC/TMC_DB.res")), v <= 2.47) << at;
    EXPECT_EQ(QFile::exists(path("GPSTMC.res")), v > 2.47) << at;
    EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, kProgramKey + "\\TMCWindow", "Left").isEmpty(),
              v <= 2.47) << at;
    EXPECT_EQ(window->menus().ticked(MenuArray::MEinst, 9), v > 2.6) << at;
    EXPECT_EQ(settings.EinstCheck[150], v < 2.7) << at;
    EXPECT_EQ(window->menus().ticked(MenuArray::MLog, 3), v >= 2.7) << at;
    EXPECT_EQ(QFile::exists(path("POI/POI_Settings.ini")), v < 2.77) << at;
    EXPECT_EQ(settings.EinstCheck[101], v < 2.8) << at;
    // Removed so that the next round does not find the database moved in this one.
    QFile::remove(path("Data/TMC/TMC_DB.res"));
  }
}

// Saves the counters while the default locale is German, where 12345.75 has a decimal comma, and
// loads them under C, where it has a point. The values must come back unchanged whatever the
// locale of either run.
TEST_F(SettingsLoadingTest, OdometerSavedUnderAGermanLocaleReadsBackUnderC) {
  {
    const auto window = load();
    // A default-constructed QLocale is a copy of the current default, kept here to restore it for
    // the tests that follow.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    testing::FakeEndSaveParts parts;
    parts.fix.Gesamtkm = 12345.75;
    parts.fix.Tageskm = 12.5;
    EndeSpeichern(*window, parts, 1);
    QLocale::setDefault(previous);
  }
  const QLocale previous;
  QLocale::setDefault(QLocale::c());
  // The window is dropped at once; the counters are read from the fixture's evaluation, which the
  // load has filled.
  load();
  QLocale::setDefault(previous);
  EXPECT_DOUBLE_EQ(evaluation_.fix.Gesamtkm, 12345.75);
  EXPECT_DOUBLE_EQ(evaluation_.fix.Tageskm, 12.5);
}

TEST_F(SettingsLoadingTest, DesignLoadInstallsItsFilesAndKeepsTheUsersButtons) {
  const QString design = path("Data/Design/Night");
  // Design and user file differ in both keys, to show the merge: INIActive comes from the design
  // (1), the button's command stays the user's (mine.sh), and the former file survives as
  // Touchmenu.old with 0.
  ASSERT_TRUE(testing::writeFile(design + "/Touchmenu.ini",
                                 "[Touchscreen]\r\nINIActive=1\r\n[T_Extra1]\r\nCommand=design.exe\r\n"));
  ASSERT_TRUE(testing::writeFile(design + "/Menu/Page1.ini", "[Page]\r\nA=1\r\n"));
  ASSERT_TRUE(testing::writeFile(design + "/Wizard/Wizard.ini", "[Wizard]\r\nB=2\r\n"));
  // 2.97 takes the branch for the folder below the program's design folder, which here is also the
  // folder beside the design file.
  ASSERT_TRUE(testing::writeFile(path("Data/Design/Night.kvd"), "[Programm]\r\nVersion=2.97\r\n"));
  ASSERT_TRUE(testing::writeFile(path("Touchmenu.ini"),
                                 "[Touchscreen]\r\nINIActive=0\r\n[T_Extra1]\r\nCommand=mine.sh\r\n"));
  auto window = load();
  window->values().settings.EinstWerte[1][37] = "Tacho.png";  // the design names a missing picture
  // An empty picture setting next to the missing one: just 37 may turn up in the box.
  window->values().settings.EinstWerte[1][38] = "";
  // Top 0 is the edge case for the ratios, as the window's size cannot be divided by it.
  window->control("GPS_Daten")->setTop(0);
  // Drops what the start-up load may have shown, so the count below covers the design load alone.
  prompts_.boxes.clear();
  INILaden(*window, parts_, path("Data/Design/Night.kvd"), 3);

  EXPECT_EQ(SystemAPI::INILesen(path("Touchmenu.ini"), "Touchscreen", "INIActive"), "1");
  EXPECT_EQ(SystemAPI::INILesen(path("Touchmenu.ini"), "T_Extra1", "Command"), "mine.sh");
  EXPECT_EQ(SystemAPI::INILesen(path("Touchmenu.old"), "Touchscreen", "INIActive"), "0");
  EXPECT_TRUE(QFile::exists(path("Data/Menu/Page1.ini")));
  EXPECT_EQ(SystemAPI::INILesen(path("Data/Wizard/Wizard.ini"), "Wizard", "B"), "2");
  EXPECT_TRUE(parts_.calls.contains("touchbar"));
  ASSERT_EQ(prompts_.boxes.size(), 1) << prompts_.boxes.join("\n").toStdString();
  // The entry joins the menu item's text and the full path in the design's folder, so it also
  // proves how the path was built.
  EXPECT_TRUE(prompts_.boxes[0].contains("Tachobild... : " + design + "/Tacho.png"));
  EXPECT_TRUE(parts_.calls.contains("arrange"));

  const WindowControl& status = *window->control("GPS_Daten");
  const LayoutRatioTable& ratios = window->values().LayoutRatios;
  EXPECT_EQ(ratios.at(3, status.TabIndex()), 0.0f) << "top 0: not set";
  // The ratio is the window's width divided by the control's: a control half as wide as the window
  // would give 2. The font size is related to the window's width in the same way.
  EXPECT_FLOAT_EQ(ratios.at(2, status.TabIndex()),
                  static_cast<float>(window->ScaleWidth()) / static_cast<float>(status.Width()));
  EXPECT_FLOAT_EQ(ratios.at(5, status.TabIndex()),
                  static_cast<float>(window->ScaleWidth() / status.FontSize()));
}

// Changes one setting of several kinds, saves through EndeSpeichern and loads a second window from
// the same store. Values, colours and checks must then be equal as whole arrays, not just in the
// changed places.
TEST_F(SettingsLoadingTest, SavedSettingsMenuTicksAndControlsLoadBackEqual) {
  // Declared outside the block because the first window, which owns the original arrays, is gone
  // before the comparison.
  SettingsArrays saved;
  {
    const auto window = load();
    SettingsArrays& settings = window->values().settings;
    settings.EinstWerte[1][214] = "1.5";
    settings.EinstFarben[1][5] = "255";
    settings.EinstCheck[44] = false;
    settings.EinstCheck[252] = true;
    window->menus().setTicked(MenuArray::MLog, 13, true);
    window->menus().setTicked(MenuArray::MEinst, 11, true);
    window->menus().setTicked(MenuArray::MExtra, 2, true);
    window->control("Kilometer")->setForeColor(0x3366FF);
    window->control("Anzeige_Kompass")->Move(6000, 300, 3000, 3000);
    testing::FakeEndSaveParts parts;
    EndeSpeichern(*window, parts, 0);
    saved = settings;
  }
  const auto window = load();
  const SettingsArrays& loaded = window->values().settings;
  EXPECT_EQ(loaded.EinstWerte[1], saved.EinstWerte[1]);
  EXPECT_EQ(loaded.EinstFarben[1], saved.EinstFarben[1]);
  EXPECT_EQ(loaded.EinstCheck, saved.EinstCheck);
  EXPECT_TRUE(window->menus().ticked(MenuArray::MLog, 13));
  EXPECT_TRUE(window->menus().ticked(MenuArray::MEinst, 11));
  EXPECT_TRUE(window->menus().ticked(MenuArray::MExtra, 2));
  // The neighbour of the ticked item, to show that the stored ticks are restored item by item.
  EXPECT_FALSE(window->menus().ticked(MenuArray::MLog, 14));
  EXPECT_FALSE(window->control("Geschwindigkeit")->Visible()) << "check 44 off hides it";
  // The controls' values come back through the window values of the start-up.
  RegEinlesen(*window, QRect(0, 0, 19200, 14400));
  EXPECT_EQ(window->control("Kilometer")->ForeColor(), 0x3366FF);
  EXPECT_EQ(window->control("Anzeige_Kompass")->Left(), 6000);
}

TEST_F(SettingsLoadingTest, DebugModeWritesTheCheckpoints) {
  programDebugLog().setFolder(program_.path());
  programDebugLog().setDebugModus(true);
  load();
  // The debug log is shared by the whole program, so mode and folder are reset before the file is
  // read and before other tests run.
  programDebugLog().setDebugModus(false);
  programDebugLog().setFolder(QString());
  const QByteArray log = testing::readAll(path("DebugLog.Txt"));
  // The patterns are regular expressions: the white space after A1 keeps "A1.1" and "A10" from
  // matching. "A4 /0" is the version read from an empty store, and A14 shows that the load ran to
  // its end.
  for (const char* checkpoint : {"Err: 0 / Code A1\\s", "Err: 0 / Code A4 /0", "Err: 0 / Code A8", "Err: 0 / Code A14"}) {
    EXPECT_TRUE(QString::fromUtf8(log).contains(QRegularExpression(checkpoint))) << checkpoint;
  }
}

TEST_F(SettingsLoadingTest, LogPathSetsTheCaptionAndEnablesStart) {
  // Setting 45 is the log path. With no replay file set it must reach the title and enable item 2
  // of MLog.
  store("Werte", "45", "/home/user/drive.nmea");
  const auto window = load();
  EXPECT_TRUE(window->windowTitle().endsWith(" - Log: /home/user/drive.nmea"));
  EXPECT_TRUE(window->menus().item(MenuArray::MLog, 2)->isEnabled());
}

}  // namespace
}  // namespace korvian
