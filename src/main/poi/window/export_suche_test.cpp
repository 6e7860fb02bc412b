/*
 * Tests the search for installed navigation programs by laying out files and registry values in a
 * prefix, pressing Export and checking what the user was asked and told. The fixture's prefix,
 * registry entries and recorded dialogs outlive a PoiExport, so neu() can stand for reopening the
 * window with the remembered values. A test prepares the installation, calls neu() and then
 * klicken(), which needs the object neu() made.
 */
#include "main/poi/testing/export_fixture.h"
#include "main/poi/window/export_suche.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_registry.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Reads the stored value itself, so a test can tell what was written from what the object merely
// holds in memory.
QString gespeichert(const char* name) {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, QString::fromLatin1(name), QStringLiteral("X"));
}

class ExportSucheTest : public ::testing::Test {
 protected:
  // Writes to the prefix's registry, where installed programs leave their marks. The remembered
  // locations are in the program's own Registry, which gespeichert reads.
  void hklm(const QString& key, const QString& name, const QString& wert) {
    wine::WineRegistry(f.prefix).StringSchreiben(Registry::HKEY_LOCAL_MACHINE, key, name, wert);
  }
  void hkcu(const QString& key, const QString& name, const QString& wert) {
    wine::WineRegistry(f.prefix).StringSchreiben(Registry::HKEY_CURRENT_USER, key, name, wert);
  }
  // Replaces the previous object, so a reference from an earlier call must not be used afterwards.
  // werteLaden runs here because the constructor does not read the stored values.
  PoiExport& neu() {
    export_ = std::make_unique<PoiExport>(f.dienste(), f.info);
    export_->werteLaden();
    return *export_;
  }
  void klicken() { export_->Export({}, 0); }

  testing::ExportFixture f;
  std::unique_ptr<PoiExport> export_;
};

// With no registry marks each search must give up before it asks anything, hence the three empty
// lists.
TEST_F(ExportSucheTest, NothingInstalledOnlySaysSo) {
  neu();
  klicken();
  EXPECT_EQ(f.info.text, QStringLiteral("No Navigation-software found."));
  EXPECT_TRUE(f.fragen.dialoge.isEmpty());
  EXPECT_TRUE(f.fragen.meldungen.isEmpty());
  EXPECT_TRUE(f.fragen.fragen.isEmpty());

  // A folder that is no prefix finds nothing either.
  const wine::WinePrefix keiner(f.inst.path());
  PoiExportDienste d = f.dienste();
  d.prefix = &keiner;
  PoiExport ohne(d, f.info);
  f.info.text.clear();
  ohne.Export({}, 0);
  EXPECT_EQ(f.info.text, QStringLiteral("No Navigation-software found."));
}

// The navigator is found by its default path, so dialog 2 never opens. The console stays X because
// no file is chosen, and dialog 1 with its notice comes back on the second click: two notices, two
// dialogs.
TEST_F(ExportSucheTest, NavigonWithoutConsoleAsksOnEveryClick) {
  hklm(QStringLiteral("Software\\Navigon"), QStringLiteral("InstallDir"), QStringLiteral("C:\\Programme\\Navigon"));
  f.anlegen(QStringLiteral("Program Files/NAVIGON/NavigatoR 2.0/NavigatoR.exe"));
  neu();
  klicken();
  klicken();
  const QString hinweis = QStringLiteral("You must have install POIImportConsole from Navigon-DVD.");
  EXPECT_EQ(f.fragen.meldungen, (QStringList{hinweis, hinweis}));
  EXPECT_EQ(f.fragen.dialoge.size(), 2);
  EXPECT_EQ(f.fragen.dialoge[0], QStringLiteral("NavigatoR POI (POIImportConsole.exe)|POIImportConsole.exe"));
  // The navigator's default path was found under the prefix's program folder.
  EXPECT_EQ(f.navigonOrdner, QStringLiteral("C:\\Program Files\\NAVIGON\\"));
  EXPECT_EQ(f.info.text, QStringLiteral("No Navigation-software found."));
}

// Covers the two ways of storing: kind 1 keeps the full path in both member and registry, kind 4
// stores the full path but keeps its folder in the member.
TEST_F(ExportSucheTest, AChosenFileIsStoredInItsWindowsForm) {
  hklm(QStringLiteral("Software\\Navigon"), QStringLiteral("InstallDir"), QStringLiteral("C:\\Navigon"));
  f.anlegen(QStringLiteral("Tools/Console/POIImportConsole.exe"));
  f.fragen.datei = f.c(QStringLiteral("Tools/Console/POIImportConsole.exe"));
  PoiExport& export_ = neu();
  EXPECT_EQ(export_.SearchPath(1), QStringLiteral("C:\\Tools\\Console\\POIImportConsole.exe"));
  EXPECT_EQ(gespeichert("NavigonPOI"), QStringLiteral("C:\\Tools\\Console\\POIImportConsole.exe"));
  EXPECT_EQ(export_.NavigonPOI, QStringLiteral("C:\\Tools\\Console\\POIImportConsole.exe"));

  f.anlegen(QStringLiteral("Apps/RC/RC-Win.exe"));
  f.fragen.datei = f.c(QStringLiteral("Apps/RC/RC-Win.exe"));
  export_.SearchPath(4);
  EXPECT_EQ(gespeichert("RCWinPfad"), QStringLiteral("C:\\Apps\\RC\\RC-Win.exe"));
  EXPECT_EQ(export_.RCWinOrdner, QStringLiteral("C:\\Apps\\RC\\"));
  // Remembered across restarts: the folder part of the stored path.
  EXPECT_EQ(neu().RCWinOrdner, QStringLiteral("C:\\Apps\\RC\\"));

  // An empty file name acts as a cancelled dialog, which must leave the stored value at X.
  f.fragen.datei.clear();
  EXPECT_TRUE(neu().SearchPath(3).isEmpty());
  EXPECT_EQ(gespeichert("RCWinPOI"), QStringLiteral("X"));
}

// The four cases reach the program by the first default path, the second one, the same path below
// another program folder, and the folder named by the licence value. The value 42 shows that a
// licence entry need not be a path; C:\Apps\RCW shows that a missing closing backslash is added.
TEST_F(ExportSucheTest, RCWinIsFoundByItsDefaultPathsAndTheRegistry) {
  struct Fall {
    QString programm;  // below drive C
    QString lizenzKey, lizenzName, lizenz;
    QString ordner;
  };
  const QString kraemer = QStringLiteral("Software\\Kraemer Automotive\\Kraemer RC-Win 4 Lizenz\\Lizenz");
  const QString dreiSoft = QStringLiteral("Software\\3Soft\\pathfinder\\commonsettings");
  const std::vector<Fall> faelle = {
      {"Programme/Kraemer Automotive/RC-Win/RC-Win.exe", kraemer, "TARGETDIR", "C:\\x\\",
       "C:\\Programme\\Kraemer Automotive\\RC-Win\\"},
      {"Programme/Kraemer Automotive/RC-Win 4/RC-Win 4.exe", dreiSoft, "build", "42",
       "C:\\Programme\\Kraemer Automotive\\RC-Win 4\\"},
      {"Program Files (x86)/Kraemer Automotive/RC-Win 4/RC-Win 4.exe", kraemer, "TARGETDIR", "C:\\x\\",
       "C:\\Program Files (x86)\\Kraemer Automotive\\RC-Win 4\\"},
      {"Apps/RCW/RC-Win 4.exe", kraemer, "TARGETDIR", "C:\\Apps\\RCW", "C:\\Apps\\RCW\\"},
  };
  for (const Fall& fall : faelle) {
    // Each case gets its own fixture, so the program files laid out for one case cannot satisfy
    // the next.
    testing::ExportFixture g;
    wine::WineRegistry(g.prefix).StringSchreiben(Registry::HKEY_CURRENT_USER, fall.lizenzKey, fall.lizenzName, fall.lizenz);
    g.anlegen(fall.programm);
    PoiExport export_(g.dienste(), g.info);
    export_.werteLaden();
    export_.Export({}, 0);
    EXPECT_EQ(export_.RCWinOrdner, fall.ordner) << fall.programm.toStdString();
    // Just the creator's dialog may appear. A dialog for RC-Win itself would mean the program was
    // not found by search.
    EXPECT_EQ(g.fragen.dialoge, QStringList{QStringLiteral("RCWin POICreator (POICreatorCustomerApp.exe)|POICreatorCustomerApp.exe")})
        << fall.programm.toStdString();
  }
}

TEST_F(ExportSucheTest, GarminWithoutPoiLoaderOnlyAsksForTheDownload) {
  hklm(QStringLiteral("Software\\Garmin\\Que"), QStringLiteral("QuePath"), QStringLiteral("C:\\Garmin\\Que"));
  // garmin() stops unless the Que path exists in the prefix, so the registry value alone would not
  // reach the loader check.
  QDir().mkpath(f.c(QStringLiteral("Garmin/Que")));
  neu();
  klicken();
  EXPECT_TRUE(f.fragen.fragen.isEmpty());
  EXPECT_EQ(f.info.text, QStringLiteral("No Navigation-software found.\nGarmin POI Loader is missing."));

  // With a page stored, the same click asks instead of naming the loader as missing. The answer
  // yes opens the page, and still nothing is started, since the loader is not there yet.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, kPoiLoaderDownloadWert,
                            QStringLiteral("https://example.org/poiloader"));
  f.fragen.ja = true;
  klicken();
  EXPECT_EQ(f.fragen.fragen,
            QStringList{QStringLiteral("For export to Garmin, you must Download POILoader from Garmin. Would you go to Download?")});
  EXPECT_EQ(f.webSeiten, QStringList{QStringLiteral("https://example.org/poiloader")});
  EXPECT_TRUE(f.fragen.dialoge.isEmpty());
  EXPECT_TRUE(f.starter.gestartet.isEmpty());
}

}  // namespace
}  // namespace korvian
