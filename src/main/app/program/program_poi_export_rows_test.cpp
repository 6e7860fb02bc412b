// The running program exporting imported POIs into the navigators it finds in its Wine prefix:
// Navigon, RC-Win and Garmin, each on its own in the prefix. The user imports a file, ticks
// "Nav-Software Update" for its group on the settings page, saves and presses Export; the row
// reads what the navigator then holds. The prefix's `wine` is a stand-in that records its calls
// and does what each navigator's import tool does with the files the program wrote.

#include "main/app/testing/program_fixture.h"
#include "main/app/testing/poi_window.h"

#include "common/testing/named_control.h"
#include "common/testing/test_files.h"
#include "main/poi/export/export_dienste.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/testing/test_prefix.h"
#include "platform/wineprefix/wine_prefix.h"
#include "platform/wineprefix/wine_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace korvian {
namespace {

using testing::control;
using testing::waitUntil;

// The prefix's `wine`: each call's arguments on a line of calls.log; the Navigon console turns
// its input file into the POI file it writes, the RC-Win batch its POI list into the POI file of
// the creator, each in the folder the program starts it in.
class ExportToolsWine {
 public:
  ExportToolsWine() {
    wine::testing::dateiSchreiben(
        program(),
        "#!/bin/sh\n"
        "printf '%s|' \"$@\" >> \"" + QFile::encodeName(log()) + "\"; echo >> \"" + QFile::encodeName(log()) + "\"\n"
        "case \"$1|$3\" in\n"
        "  *POIImportConsole.exe\\|) mkdir -p POI && cp Input.txt POI/POI.OVM && printf CAT > POI/POI.CAT ;;\n"
        "  cmd\\|*MakePOI.bat) cp POIExport.csv PersonalPOIs.psf && printf done > Log.txt ;;\n"
        "esac\n");
    QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString program() const { return dir_.filePath(QStringLiteral("wine")); }
  QString log() const { return dir_.filePath(QStringLiteral("calls.log")); }
  QByteArray calls() const { return testing::readAll(log()); }

 private:
  QTemporaryDir dir_;
};

class ProgramPoiExportTest : public testing::ProgramFixture {
 protected:
  void beforeStart() override {
    portsLeadNowhere();
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, wine::WinePrefix::kWertOrdner,
                              prefix_.ordner());
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, wine::WinePrefix::kWertProgramm,
                              tools_.program());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(kioskFile()).path()));
    ASSERT_TRUE(testing::writeFile(kioskFile(), "9.1,48.2,Kiosk am Markt\n9.2,48.3,Kiosk am Bahnhof\n"));
    installNavigator();
  }

  // The navigator of the row, installed in the prefix.
  virtual void installNavigator() = 0;

  // Imports the kiosks, ticks "Nav-Software Update" for their group on the settings page, saves
  // and exports: the window's info line after the export.
  QString exportTheKiosks() {
    EXPECT_TRUE(testing::importPoiFile(*this, kioskFile())) << "the POI window did not open";
    QString info;
    const bool opened = testing::inPoiWindow(*this, testing::kPoiSettingsItem, [&](QWidget& window) {
      auto* groups = control<QComboBox>(window, "POIAuswahl");
      auto* update = control<QCheckBox>(window, "SyncNavi");
      auto* save = control<QPushButton>(window, "NowImport");
      auto* exportButton = control<QPushButton>(window, "Export");
      auto* infoLabel = control<QLabel>(window, "Info");
      if (groups == nullptr || update == nullptr || save == nullptr || exportButton == nullptr || infoLabel == nullptr)
        return;
      groups->setCurrentIndex(groups->findText(QStringLiteral("Kiosk")));
      ASSERT_EQ(groups->currentText(), QStringLiteral("Kiosk")) << "the imported group is not offered";
      update->setChecked(true);
      save->click();
      exportButton->click();
      info = infoLabel->text();
    });
    EXPECT_TRUE(opened) << "the POI settings window did not open";
    return info;
  }

  // A file the user downloaded, beside the program folder.
  QString kioskFile() const { return QFileInfo(programFolder()).path() + QStringLiteral("/in/Kiosk.asc"); }
  // A path below the prefix's drive C:.
  QString driveC(const QString& relative) const { return prefix_.pfad(QStringLiteral("drive_c/") + relative); }
  void installFile(const QString& relative) { wine::testing::dateiSchreiben(driveC(relative), "MZ"); }
  wine::WineRegistry registry() const { return wine::WineRegistry(wine::WinePrefix(prefix_.ordner())); }

  wine::testing::TestPrefix prefix_;
  ExportToolsWine tools_;
};

// ---- Navigon ----

const QString kNavigonConsole = QStringLiteral("C:\\Programme\\Navigon\\POI Import Console 2.1\\POIImportConsole.exe");

class ProgramNavigonExportTest : public ProgramPoiExportTest {
 protected:
  void installNavigator() override {
    ASSERT_TRUE(registry().StringSchreiben(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Navigon"),
                                           QStringLiteral("InstallDir"), QStringLiteral("C:\\Programme\\Navigon")));
    installFile(QStringLiteral("Programme/Navigon/NavigatoR 2.0/NavigatoR.exe"));
    installFile(QStringLiteral("Programme/Navigon/POI Import Console 2.1/POIImportConsole.exe"));
    wine::testing::dateiSchreiben(
        driveC(QStringLiteral("Programme/Navigon/POI Import Console 2.1/POIImportConsole.ini")),
        "[POIImportSettings]\r\nStyleFile=C:\\Programme\\Navigon\\POI Import Console 2.1\\Style.txt\r\n"
        "InputFile=C:\\Programme\\Navigon\\POI Import Console 2.1\\Input.txt\r\n");
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, QStringLiteral("NavigonPOI"),
                              kNavigonConsole);
  }
};

// The navigator's POI folder gets the program's POI file made by its import console from the
// kiosks, and the program's catalogue naming their group.
TEST_F(ProgramNavigonExportTest, TheNavigatorGetsThePoiFileItsConsoleMadeAndTheCatalogue) {
  const testing::BoxAnswerer answerer;
  const QString info = exportTheKiosks();
  EXPECT_EQ(info.toStdString(), "Export successful! Export 2 POI to Navigon") << answerer.boxes().join(u'\n').toStdString();
  const QString folder = driveC(QStringLiteral("Programme/Navigon/POI/")) + values().ProgrammName + u'/';
  const QByteArray pois = testing::readAll(folder + values().ProgrammName + QStringLiteral(".OVM"));
  EXPECT_TRUE(pois.contains("|Kiosk am Markt|9.1|48.2|") && pois.contains("|Kiosk am Bahnhof|9.2|48.3|")) << pois.toStdString();
  const QByteArray catalogue = testing::readAll(folder + values().ProgrammName + QStringLiteral(".CAT"));
  EXPECT_TRUE(catalogue.contains("Kiosk")) << catalogue.toStdString();
  EXPECT_TRUE(tools_.calls().contains(kNavigonConsole.toUtf8() + "|\n")) << tools_.calls().toStdString();
}

// ---- RC-Win ----

const QString kRcWinFolder = QStringLiteral("Programme/Kraemer Automotive/RC-Win 4/");

class ProgramRcWinExportTest : public ProgramPoiExportTest {
 protected:
  void installNavigator() override {
    ASSERT_TRUE(registry().StringSchreiben(
        Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Kraemer Automotive\\Kraemer RC-Win 4 Lizenz\\Lizenz"),
        QStringLiteral("TARGETDIR"), QStringLiteral("C:\\Programme\\Kraemer Automotive\\RC-Win 4\\")));
    installFile(kRcWinFolder + QStringLiteral("RC-Win 4.exe"));
    installFile(kRcWinFolder + QStringLiteral("Tools/POICreator/POICustomerApp.exe"));
    ASSERT_TRUE(QDir().mkpath(driveC(kRcWinFolder + QStringLiteral("MapRegions"))));
    // RC-Win's POI categories, as the category window lists them.
    ASSERT_TRUE(testing::writeFile(programFolder() + QStringLiteral("/Data/Other/RCWin_POI.dat"),
                                   "Tankstelle;12\r\nKiosk;34\r\n"));
  }
};

// The group's RC-Win category is asked once in the category window; RC-Win's map regions get
// the personal POI file its creator made from the kiosks in that category.
TEST_F(ProgramRcWinExportTest, TheNavigatorGetsThePersonalPoiFileInTheChosenCategory) {
  const testing::BoxAnswerer answerer;
  QStringList asked;
  const testing::EveryTick categoryAnswer([&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal->objectName() != QLatin1String("Zu_RCWin")) return;
    auto* list = control<QListWidget>(*modal, "List1");
    auto* group = control<QLabel>(*modal, "POIGroupTxt");
    if (list == nullptr || group == nullptr) return;
    asked.append(group->text());
    list->setCurrentRow(1);
    for (auto* button : modal->findChildren<QPushButton*>()) {
      if (button->text() == QLatin1String("OK")) button->click();
    }
  });
  const QString info = exportTheKiosks();
  EXPECT_EQ(info.toStdString(), "Export successful! Export 2 POI to RC-Win") << answerer.boxes().join(u'\n').toStdString();
  EXPECT_EQ(asked.size(), 1) << asked.join(u'|').toStdString();
  const QByteArray pois = testing::readAll(driveC(kRcWinFolder + QStringLiteral("MapRegions/PersonalPOIs.psf")));
  EXPECT_TRUE(pois.contains("DEU;34;Kiosk am Markt;") && pois.contains("DEU;34;Kiosk am Bahnhof;")) << pois.toStdString();
  EXPECT_TRUE(tools_.calls().contains("cmd|/c|")) << tools_.calls().toStdString();
}

// ---- Garmin ----

class ProgramGarminExportTest : public ProgramPoiExportTest {
 protected:
  void installNavigator() override {
    ASSERT_TRUE(registry().StringSchreiben(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Garmin\\Que"),
                                           QStringLiteral("QuePath"), QStringLiteral("C:\\Garmin\\Que")));
    ASSERT_TRUE(QDir().mkpath(driveC(QStringLiteral("Garmin/Que"))));
    ASSERT_TRUE(registry().StringSchreiben(Registry::HKEY_LOCAL_MACHINE,
                                           QStringLiteral("Software\\Garmin\\Applications\\POI Loader"),
                                           QStringLiteral("InstallDir"), kLoader));
    installFile(QStringLiteral("Garmin/POI Loader/POILoader.exe"));
  }

  static inline const QString kLoader = QStringLiteral("C:\\Garmin\\POI Loader\\POILoader.exe");
};

// POI Loader's folder gets one file of the group's points and is set as the folder POI Loader
// reads; POI Loader is started on it.
TEST_F(ProgramGarminExportTest, PoiLoaderIsStartedOnTheGroupsFile) {
  const testing::BoxAnswerer answerer;
  const QString info = exportTheKiosks();
  EXPECT_EQ(info.toStdString(), "Export successful! Export 2 POI to Garmin") << answerer.boxes().join(u'\n').toStdString();
  const QByteArray points = testing::readAll(driveC(QStringLiteral("Garmin/POI Loader/POI_Export/Kiosk.csv")));
  EXPECT_TRUE(points.contains("9.1,48.2,") && points.contains("9.2,48.3,")) << points.toStdString();
  EXPECT_EQ(registry()
                .StringLesen(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Garmin\\POILoader\\Settings"),
                             QStringLiteral("Directory"), QString())
                .toStdString(),
            "C:\\Garmin\\POI Loader\\POI_Export");
  EXPECT_TRUE(waitUntil([&] { return tools_.calls().contains(kLoader.toUtf8() + "|\n"); })) << tools_.calls().toStdString();
}

}  // namespace
}  // namespace korvian
