/*
 * Runs the RC-Win export through PoiExport in a fixture with a prefix folder, settings, dialog
 * answers and a program starter. A function registered for the batch plays the POI creator: it
 * keeps what the exporter wrote, then leaves the files the exporter waits for. The tests cover the
 * complete run, a cancelled category dialog, a creator that produces nothing and a target folder
 * that refuses the copy. They judge the run by the info line, the notices and the files left
 * behind.
 */
#include "main/poi/testing/export_fixture.h"
#include "main/poi/window/export_suche.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_registry.h"

#include <gtest/gtest.h>

#include "common/testing/unprivileged.h"

#include <filesystem>

#include <sys/stat.h>

namespace korvian {
namespace {

using testing::readAll;

// Ends with a slash because file names are appended directly.
const QString kTools = QStringLiteral("Programme/Kraemer Automotive/RC-Win 4/Tools/POICreator/");

class RCWinExportTest : public ::testing::Test {
 protected:
  // The registry path and the files created here have to name the same folder, once as a Windows
  // path and once relative to the fixture's C drive.
  void SetUp() override {
    wine::WineRegistry(f.prefix).StringSchreiben(
        Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Kraemer Automotive\\Kraemer RC-Win 4 Lizenz\\Lizenz"),
        QStringLiteral("TARGETDIR"), QStringLiteral("C:\\Programme\\Kraemer Automotive\\RC-Win 4\\"));
    f.anlegen(QStringLiteral("Programme/Kraemer Automotive/RC-Win 4/RC-Win 4.exe"));
    QDir().mkpath(f.c(QStringLiteral("Programme/Kraemer Automotive/RC-Win 4/MapRegions")));
    f.anlegen(kTools + QStringLiteral("POICustomerApp.exe"));
    // The key is in lower case although the exporter writes MakePOI.bat. Both files are read while
    // the batch "runs", because a successful export deletes the CSV afterwards. Log.txt then ends
    // the exporter's wait, and the PSF lets it go on to the copy.
    f.starter.programme[QStringLiteral("makepoi.bat")] = [this](const QString& ordner) {
      batch = readAll(ordner + QStringLiteral("/MakePOI.bat"));
      csv = readAll(ordner + QStringLiteral("/POIExport.csv"));
      testing::writeFile(ordner + QStringLiteral("/Log.txt"), "done");
      if (creatorSchreibt) testing::writeFile(ordner + QStringLiteral("/PersonalPOIs.psf"), "PSF");
    };
  }

  // Each call builds a new PoiExport and loads its values first, so a second call in one test
  // knows the first only through what was stored.
  void exportieren() {
    PoiExport export_(f.dienste(), f.info);
    export_.werteLaden();
    export_.Export(fenster, 0);
  }

  testing::ExportFixture f;
  QByteArray batch;
  QByteArray csv;
  // Looked up when the batch runs, so a test can still change it after SetUp.
  bool creatorSchreibt = true;
  PoiExportFenster fenster;
};

TEST_F(RCWinExportTest, WritesTheCreatorsFilesRunsTheBatchAndInstallsThePsf) {
  // Only the first of these four rows is exported: two have no text and the last has longitude 0.
  f.gruppe(QStringLiteral("Shops"), {{8.5, 48.25, QStringLiteral(" Shop; Bakery ")}, {9.0, 49.0, QString()},
                                     {9.5, 49.5, QVariant()}, {0.0, 49.5, QStringLiteral("zero")}});
  // The speed 50 becomes the text of the first row; the second has no speed and is dropped. With
  // the one shop this makes the 2 POIs expected below.
  f.gruppe(QStringLiteral("DANGER"), {{7.25, 50.5, 50}, {7.5, 50.75, QVariant()}});
  f.exportieren(QStringLiteral("Shops"), QStringLiteral("Shops"));
  // The display name differs from the group key, which shows that the dialog title uses the
  // former.
  f.exportieren(QStringLiteral("DANGER"), QStringLiteral("Cameras"));
  fenster.gruppen = {QStringLiteral("Shops"), QStringLiteral("DANGER")};
  // The same answer serves both groups, so both CSV lines carry 7301.
  f.fragen.kategorie = 7301;

  exportieren();

  EXPECT_EQ(f.info.text, QStringLiteral("Export successful! Export 2 POI to RC-Win"));
  EXPECT_EQ(f.hinweise, QStringList{QStringLiteral("Export 2 POI to RC-Win - OK")});
  EXPECT_EQ(f.fragen.kategorieFragen,
            (QStringList{QStringLiteral("Export-Settings for: Shops"), QStringLiteral("Export-Settings for: Cameras")}));
  EXPECT_EQ(batch,
            "POICreatorCustomerApp.exe -i POIExport.csv -o PersonalPOIs.psf -w 0 -ma 2007 -mi 2 -psf 037 >Log.txt\r\n"
            "PSFCreatorCustomerApp.exe -i POIExport.csv -o PersonalPOIs.psf -w 0 -ma 2007 -mi 2 -idx 1 -mt 037 >Log.txt\r\n");
  // Covers the decimal commas, the replaced semicolon, the trimmed blanks and the CRLF line ends
  // in one comparison.
  EXPECT_EQ(csv,
            "CountryCode;Type;Name;PostalCode;City;Street;HouseNumber;Longitude;Latitude;Telephone;NationalImportance;"
            "SourceID;ExtensionContentType;ExtensionContent\r\n"
            "DEU;7301;Shop, Bakery;;;;;8,5;48,25;;0;0;T;Shop, Bakery\r\n"
            "DEU;7301;50;;;;;7,25;50,5;;0;0;T;50\r\n");
  EXPECT_EQ(readAll(f.c(QStringLiteral("Programme/Kraemer Automotive/RC-Win 4/MapRegions/PersonalPOIs.psf"))), "PSF");
  // MakePOI.bat is not in this list, as the exporter leaves it in place.
  for (const char* weg : {"PersonalPOIs.psf", "Log.txt", "POIExport.csv"})
    EXPECT_FALSE(QFileInfo::exists(f.c(kTools + QLatin1String(weg)))) << weg;
  const QByteArray aufruf = f.fakeWine.calls(1);
  // The batch has to go through cmd /c with its Windows path, and the next check wants the tool
  // folder as working directory, since the names inside the batch are relative.
  EXPECT_TRUE(aufruf.contains("ARG=cmd\nARG=/c\nARG=C:\\Programme\\Kraemer Automotive\\RC-Win 4\\Tools\\POICreator\\MakePOI.bat\n"))
      << aufruf.toStdString();
  EXPECT_TRUE(aufruf.contains("PWD=" + QFile::encodeName(QFileInfo(f.c(kTools)).canonicalFilePath()) + "\n"));

  // The categories stay: a second export asks nothing.
  f.fragen.kategorieFragen.clear();
  exportieren();
  EXPECT_TRUE(f.fragen.kategorieFragen.isEmpty());
  EXPECT_EQ(f.info.text, QStringLiteral("Export successful! Export 2 POI to RC-Win"));
}

TEST_F(RCWinExportTest, CancelInTheCategoryDialogEndsTheRun) {
  f.gruppe(QStringLiteral("Shops"), {{8.5, 48.25, QStringLiteral("a")}});
  f.exportieren(QStringLiteral("Shops"), QStringLiteral("Shops"));
  fenster.gruppen = {QStringLiteral("Shops")};
  // 0 is the dialog's answer for Cancel.
  f.fragen.kategorie = 0;

  exportieren();

  // Canceled is appended to the heading already on the info line, hence the check of the end only.
  EXPECT_TRUE(f.info.text.endsWith(QStringLiteral("Canceled"))) << f.info.text.toStdString();
  EXPECT_TRUE(f.starter.gestartet.isEmpty());
}

TEST_F(RCWinExportTest, WithoutPsfTheWaitEndsAfterSixteenRounds) {
  creatorSchreibt = false;
  // Writes neither log nor PSF, so nothing shortens the wait and all rounds are run.
  f.starter.programme[QStringLiteral("makepoi.bat")] = [](const QString&) {};
  f.gruppe(QStringLiteral("Shops"), {{8.5, 48.25, QStringLiteral("a")}});
  f.exportieren(QStringLiteral("Shops"), QStringLiteral("Shops"));
  // A stored category keeps the dialog out of this test.
  f.einstellen(QStringLiteral("Shops"), QStringLiteral("RC-WinID"), QStringLiteral("12"));
  fenster.gruppen = {QStringLiteral("Shops")};
  QString mitDenRunden;
  // The error message replaces the whole info line, so the last text that still holds the dots is
  // caught on the way. It ends with Copy because that word is appended before the PSF is looked
  // for.
  f.info.geaendert = [&] {
    if (f.info.text.contains(QLatin1String("Wait"))) mitDenRunden = f.info.text;
  };

  exportieren();

  EXPECT_EQ(f.info.text, QStringLiteral("Error while Data Export with POICreator. No file-output. Check Log.txt"));
  EXPECT_TRUE(mitDenRunden.endsWith(QStringLiteral("Wait") + QString(16, u'.') + QStringLiteral("Copy")))
      << mitDenRunden.toStdString();
  // The exporter returns before its clean-up, so the CSV is still there.
  EXPECT_TRUE(QFileInfo::exists(f.c(kTools + QStringLiteral("POIExport.csv"))));
}

TEST_F(RCWinExportTest, AReadOnlyTargetIsRetriedOnceThenReported) {
  f.gruppe(QStringLiteral("Shops"), {{8.5, 48.25, QStringLiteral("a")}});
  f.exportieren(QStringLiteral("Shops"), QStringLiteral("Shops"));
  f.einstellen(QStringLiteral("Shops"), QStringLiteral("RC-WinID"), QStringLiteral("12"));
  fenster.gruppen = {QStringLiteral("Shops")};
  const QString regions = f.c(QStringLiteral("Programme/Kraemer Automotive/RC-Win 4/MapRegions"));
  // Root writes anywhere: the run goes to an unprivileged user that owns everything else.
  const std::vector<QString> ordner = {QFileInfo(f.inst.path()).absoluteFilePath(),
                                       QFileInfo(f.prefixOrdner.ordner()).path(),
                                       QFileInfo(f.fakeWine.log()).path()};
  if (::geteuid() == 0) {
    for (const QString& o : ordner) {
      // lchown changes a symbolic link itself and not the file it points to, which may lie outside
      // these folders.
      for (const auto& eintrag : std::filesystem::recursive_directory_iterator(o.toStdString()))
        ASSERT_EQ(::lchown(eintrag.path().c_str(), testing::kUnprivilegedId, testing::kUnprivilegedId), 0);
    }
  }
  // The folder can be read and entered but takes no new file, so the export gets as far as the
  // copy and fails there.
  ASSERT_EQ(::chmod(QFile::encodeName(regions).constData(), 0555), 0);

  // The block answers with a description of what went wrong, or an empty string, and the
  // comparison is made outside it.
  const std::string ergebnis = testing::withoutRootRights(ordner, [&]() -> std::string {
    QStringList fehler;
    // Gathered on every change because the second message overwrites the first. The first carries
    // the step text Copy, the one after the retry carries Error.
    f.info.geaendert = [&] {
      if (f.info.text.startsWith(QLatin1String("Error while Export"))) fehler.append(f.info.text);
    };
    exportieren();
    const QStringList erwartet = {QStringLiteral("Error while Export. Error: Permission denied/70 - Copy"),
                                  QStringLiteral("Error while Export. Error: Permission denied/70 - Error")};
    if (fehler != erwartet) return "errors shown: " + fehler.join(QStringLiteral(" | ")).toStdString();
    if (!f.hinweise.isEmpty()) return "a success notice";
    return {};
  });
  ::chmod(QFile::encodeName(regions).constData(), 0755);
  EXPECT_EQ(ergebnis, "");
}

}  // namespace
}  // namespace korvian
