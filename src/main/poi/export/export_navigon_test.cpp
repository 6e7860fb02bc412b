/*
 * Runs the Navigon export from end to end against a fixture with its own prefix, registry and
 * program starter. SetUp lays out an installed navigator and import console, and a fake console
 * keeps copies of the files it is given and writes output unless konsoleSchreibt is off. The tests
 * mark groups, run the export and compare info text, installed files, commands sent and programs
 * started. They cover the plain and NCK layouts, a console without output, a linked navigator, an
 * empty group and a multi-file import.
 */
#include "main/poi/testing/export_fixture.h"
#include "main/poi/window/export_suche.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_registry.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::readAll;

// The console's place in two forms: the Windows path of the program as stored in the registry, and
// its folder as a path below the prefix's drive for the fixture's file helpers.
const QString kConsoleWin = QStringLiteral("C:\\Programme\\Navigon\\POI Import Console 2.1\\POIImportConsole.exe");
const QString kConsole = QStringLiteral("Programme/Navigon/POI Import Console 2.1/");

class NavigonExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wine::WineRegistry(f.prefix).StringSchreiben(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Navigon"),
                                                 QStringLiteral("InstallDir"), QStringLiteral("C:\\Programme\\Navigon"));
    f.anlegen(QStringLiteral("Programme/Navigon/NavigatoR 2.0/NavigatoR.exe"));
    f.anlegen(kConsole + QStringLiteral("POIImportConsole.exe"));
    f.anlegen(kConsole + QStringLiteral("POIImportConsole.ini"),
              "[POIImportSettings]\r\nStyleFile=C:\\Programme\\Navigon\\POI Import Console 2.1\\Style.txt\r\n"
              "InputFile=C:\\Programme\\Navigon\\POI Import Console 2.1\\Input.txt\r\n");
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, QStringLiteral("NavigonPOI"), kConsoleWin);
    // The console writes its POI file and keeps the input files for the test to read.
    f.starter.programme[QStringLiteral("poiimportconsole.exe")] = [this](const QString& ordner) {
      // Copied now because a successful export deletes both files before it returns.
      eingabe = readAll(ordner + QStringLiteral("/Input.txt"));
      stil = readAll(ordner + QStringLiteral("/Style.txt"));
      // Leaving here gives a console that was started but produced no POI.OVM.
      if (!konsoleSchreibt) return;
      QDir().mkpath(ordner + QStringLiteral("/POI"));
      testing::writeFile(ordner + QStringLiteral("/POI/POI.OVM"), "OVM");
      testing::writeFile(ordner + QStringLiteral("/POI/POI.CAT"), "CAT");
    };
  }

  void exportieren() {
    PoiExport export_(f.dienste(), f.info);
    export_.werteLaden();
    export_.Export(fenster, 0);
  }

  testing::ExportFixture f;
  QByteArray eingabe;
  QByteArray stil;
  bool konsoleSchreibt = true;
  // The position in the second list is the Category number, so "2" means Events. The groups are
  // set by the tests.
  PoiExportFenster fenster{{}, {QStringLiteral("All"), QStringLiteral("Food"), QStringLiteral("Events")}};
};

TEST_F(NavigonExportTest, WritesStyleAndInputLinesAndInstallsOvmAndCatalogue) {
  const QString ov2 = f.ov2Importieren();
  // Three cases in one group: a text of 100 characters with a bar, a row with longitude 0 that
  // must be dropped, and a row without text.
  f.gruppe(QStringLiteral("Shops"),
           {{8.5, 48.25, QString(100, u'x').replace(10, 1, QStringLiteral("|"))}, {0.0, 48.0, QStringLiteral("at zero")},
            {9.0, 49.0, QVariant()}});
  f.gruppe(QStringLiteral("DANGER"), {{7.25, 50.5, 50}, {7.5, 50.75, QVariant()}});
  f.exportieren(ov2, QStringLiteral("A"), QStringLiteral("2"));
  f.exportieren(QStringLiteral("Shops"), QStringLiteral("B"), QStringLiteral("2"));
  // No Category is given, so the group shows up in the total line alone.
  f.exportieren(QStringLiteral("DANGER"), QStringLiteral("Blitzer"));
  f.einstellen(QStringLiteral("Shops"), QStringLiteral("Picture"), f.inst.file(QStringLiteral("POI/Shops.bmp")));
  // Unused and Other are not marked for export but hold places 2 and 3, so Shops gets number 4 and
  // DANGER number 5.
  fenster.gruppen = {ov2, QStringLiteral("Unused"), QStringLiteral("Other"), QStringLiteral("Shops"), QStringLiteral("DANGER")};

  exportieren();

  // 78 imported rows, two of the three Shops rows and two DANGER rows make 82.
  EXPECT_EQ(f.info.text, QStringLiteral("Export successful! Export 82 POI to Navigon"));
  EXPECT_EQ(f.hinweise, QStringList{QStringLiteral("Export 82 POI to NavigatoR - OK")});
  EXPECT_EQ(f.navigonOrdner, QStringLiteral("C:\\PROGRAMME\\NAVIGON\\"));
  // Style: display name, number, picture in Windows form, "|25|10".
  const QString bild = f.prefix.windowsPfad(QFileInfo(f.inst.file(QStringLiteral("POI/Shops.bmp"))).absoluteFilePath());
  EXPECT_EQ(stil, QByteArray("A|1||25|10\r\nB|4|") + bild.toLatin1() + "|25|10\r\nBlitzer|5||25|10\r\n");
  const QList<QByteArray> zeilen = eingabe.split('\n');
  // Splitting at the final line break leaves one empty piece at the end, hence the + 1.
  ASSERT_EQ(zeilen.size(), 78 + 4 + 1);
  EXPECT_EQ(zeilen[0], "1|Line Up: Derby Dolls, InPlugged, Melanus Kwest, Reefer Madness, Scratc|9.06878|48.41306|\r");
  // Ten x, the star in place of the bar and 59 x make up the 70 characters allowed.
  EXPECT_EQ(zeilen[78], "4|xxxxxxxxxx*" + QByteArray(59, 'x') + "|8.5|48.25|\r");
  EXPECT_EQ(zeilen[79], "4| |9|49|\r");
  EXPECT_EQ(zeilen[80], "5|50|7.25|50.5|\r");
  EXPECT_EQ(zeilen[81], "5| |7.5|50.75|\r");
  // Plain layout: the program's own folder with the console's POI file and our catalogue.
  const QString ziel = QStringLiteral("Programme/Navigon/POI/Korvian/Korvian.");
  EXPECT_EQ(readAll(f.c(ziel + QStringLiteral("OVM"))), "OVM");
  // Food has no line because no exported group belongs to it.
  EXPECT_EQ(readAll(f.c(ziel + QStringLiteral("CAT"))),
            "Korvian|1,4,5,|A|1|B|4|Blitzer|5\r\nEvents|1,4,|A|1|B|4\r\n");
  // The console's settings point at its output folder; its files are gone.
  const QString ini = f.c(kConsole + QStringLiteral("POIImportConsole.ini"));
  // section() with 0 and -2 cuts off the program name and leaves the folder.
  EXPECT_EQ(SystemAPI::INILesen(ini, "POIImportSettings", "OutPath"), kConsoleWin.section(u'\\', 0, -2) + QStringLiteral("\\POI"));
  EXPECT_EQ(SystemAPI::INILesen(ini, "POIImportSettings", "LogLevel"), QStringLiteral("3"));
  for (const char* weg : {"POI/POI.OVM", "POI/POI.CAT", "POI/Temp.Cat", "Input.txt", "Style.txt"})
    EXPECT_FALSE(QFileInfo::exists(f.c(kConsole + QLatin1String(weg)))) << weg;
  // The console ran in its folder through the prefix.
  const QByteArray aufruf = f.fakeWine.calls(1);
  EXPECT_TRUE(aufruf.contains("ARG=" + kConsoleWin.toLatin1() + "\n")) << aufruf.toStdString();
  EXPECT_TRUE(aufruf.contains("PWD=" + QFile::encodeName(QFileInfo(f.c(kConsole)).canonicalFilePath()) + "\n"));
  EXPECT_TRUE(f.naviBefehle.isEmpty());
}

TEST_F(NavigonExportTest, NckLayoutRebuildsTheNavigatorsCatalogueFromItsBackup) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, QStringLiteral("NavigonPfad"),
                            QStringLiteral("C:\\Programme\\NCK\\Navigator.exe"));
  f.navigonOrdner = QStringLiteral("C:\\Programme\\NCK\\");
  f.anlegen(QStringLiteral("Programme/NCK/POI.CAT"), "Original\r\n");
  // The NCK branch creates no folder, so copying the OVM needs this one to be there.
  QDir().mkpath(f.c(QStringLiteral("Programme/NCK/POI")));
  f.gruppe(QStringLiteral("One"), {{8.5, 48.25, QStringLiteral("a")}});
  f.gruppe(QStringLiteral("Two"), {{8.75, 48.5, QStringLiteral("b")}});
  f.exportieren(QStringLiteral("One"), QStringLiteral("A"));
  f.exportieren(QStringLiteral("Two"), QStringLiteral("B"));
  fenster.gruppen = {QStringLiteral("One"), QStringLiteral("Two")};

  exportieren();
  // The second run is the point: with the backup in place, the catalogue must hold the added lines
  // once, not twice.
  exportieren();

  EXPECT_EQ(f.info.text, QStringLiteral("Export successful! Export 2 POI to Navigon"));
  EXPECT_EQ(readAll(f.c(QStringLiteral("Programme/NCK/POI/Korvian.OVM"))), "OVM");
  EXPECT_EQ(readAll(f.c(QStringLiteral("Programme/NCK/Org_POI.CAT"))), "Original\r\n");
  EXPECT_EQ(readAll(f.c(QStringLiteral("Programme/NCK/POI.CAT"))), "Original\r\n\r\nKorvian|1,2,|A|1|B|2\r\n");
}

TEST_F(NavigonExportTest, WithoutConsoleOutputNothingIsCopied) {
  konsoleSchreibt = false;
  // With a link active, the test can see that the navigator is told to step aside but is not
  // brought back.
  f.naviStatus.Verbindung = 1;
  f.gruppe(QStringLiteral("One"), {{8.5, 48.25, QStringLiteral("a")}});
  f.exportieren(QStringLiteral("One"), QStringLiteral("A"));
  fenster.gruppen = {QStringLiteral("One")};
  QString mitDenRunden;
  // The final setzen() replaces the whole text, so the last state with the wait dots has to be
  // caught on the way.
  f.info.geaendert = [&] {
    if (f.info.text.contains(QLatin1String("Wait"))) mitDenRunden = f.info.text;
  };

  exportieren();

  EXPECT_EQ(f.info.text, QStringLiteral("Error while Data Export with POIImportConsole. No file-output. Check LogFile."));
  // Eleven dots, because the loop stops when the round number passes 10.
  EXPECT_TRUE(mitDenRunden.endsWith(QStringLiteral("Wait") + QString(11, u'.') + QStringLiteral("Copy")))
      << mitDenRunden.toStdString();
  EXPECT_FALSE(QFileInfo::exists(f.c(QStringLiteral("Programme/Navigon/POI/Korvian"))));
  EXPECT_EQ(f.naviBefehle, QStringList{QStringLiteral("11")});  // not restarted
  EXPECT_EQ(f.naviStatus.Verbindung, 1);
}

TEST_F(NavigonExportTest, ALinkedNavigatorStepsAsideAndIsAnnouncedAgain) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, QStringLiteral("NavigonPfad"),
                            QStringLiteral("C:\\Programme\\Navigon\\NavigatoR 2.0\\NavigatoR.exe"));
  f.navigonOrdner = QStringLiteral("C:\\Programme\\Navigon\\");
  f.naviStatus.Verbindung = 1;
  f.gruppe(QStringLiteral("One"), {{8.5, 48.25, QStringLiteral("a")}});
  f.exportieren(QStringLiteral("One"), QStringLiteral("A"));
  fenster.gruppen = {QStringLiteral("One")};

  exportieren();

  // 11 goes out before the group files are written, 0 after the navigator was started again.
  EXPECT_EQ(f.naviBefehle, (QStringList{QStringLiteral("11"), QStringLiteral("0")}));
  EXPECT_EQ(f.naviStatus.Verbindung, 0);
  EXPECT_EQ(f.vordergrund, 1);
  // The console was started earlier in the run, so the navigator must be the last entry.
  EXPECT_EQ(f.starter.gestartet.last(), QStringLiteral("C:\\Programme\\Navigon\\NavigatoR 2.0\\NavigatoR.exe"));
}

TEST_F(NavigonExportTest, AnEmptyGroupEndsTheWholeRunBeforeTheConsole) {
  f.gruppe(QStringLiteral("Empty"), {});
  f.gruppe(QStringLiteral("One"), {{8.5, 48.25, QStringLiteral("a")}});
  f.exportieren(QStringLiteral("Empty"), QStringLiteral("Nothing"));
  f.exportieren(QStringLiteral("One"), QStringLiteral("A"));
  // Empty stands first, so the run ends before One is read and the console is not started for it
  // either.
  fenster.gruppen = {QStringLiteral("Empty"), QStringLiteral("One")};

  exportieren();

  // zeilen() adds its message below the text already set for the group, so only the end is
  // compared.
  EXPECT_TRUE(f.info.text.endsWith(QStringLiteral("\nExport - no datas - Nothing"))) << f.info.text.toStdString();
  EXPECT_TRUE(f.starter.gestartet.isEmpty());
}

TEST_F(NavigonExportTest, AMultiFileImportSkipsNavigon) {
  f.gruppe(QStringLiteral("One"), {{8.5, 48.25, QStringLiteral("a")}});
  f.exportieren(QStringLiteral("One"), QStringLiteral("A"));
  fenster.gruppen = {QStringLiteral("One")};
  PoiExport export_(f.dienste(), f.info);
  export_.werteLaden();
  // The second argument is what differs from exportieren(), which passes 0. With 2 the export
  // reports no navigation software although SetUp has installed Navigon.
  export_.Export(fenster, 2);
  EXPECT_EQ(f.info.text, QStringLiteral("No Navigation-software found."));
  EXPECT_TRUE(f.starter.gestartet.isEmpty());
}

}  // namespace
}  // namespace korvian
