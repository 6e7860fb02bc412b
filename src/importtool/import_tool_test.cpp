#include "common/files/ini_file.h"
#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "common/testing/widget_application.h"
#include "importtool/import_tool.h"
#include "mapserver/import/testing/poi_definitions.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/settings/program_folder.h"
#include "platform/settings/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace korvian {
namespace {

using testing::eventWaitMs;
using testing::longWorkWaitMs;
using testing::waitUntil;

// Answers the file dialog at once with `datei`, where an empty text means cancelled, and keeps the
// start folder and the error texts for the checks, so no test waits for a user.
class FakeDialoge final : public ImportToolDialoge {
 public:
  QString osmDatei(QWidget*, const QString& startOrdner) override {
    startOrdner_ = startOrdner;
    return datei;
  }
  void fehler(QWidget*, const QString& text) override { fehler_.append(text); }

  QString datei;
  QString startOrdner_;
  QStringList fehler_;
};

// WidgetApplicationFirst is the first base, so it is set up before the members. The definitions
// and folders must be in place before a window opens, so SetUp makes them and each test builds its
// own ImportTool; being local to the test body, the window is gone before the bus and the folder.
class ImportToolTest : public testing::WidgetApplicationFirst, public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    mapserver::testing::MakePoiDefinitions(programm_.path());
    QDir(programm_.path()).mkpath(QStringLiteral("Maps/OSM/Updates"));
    QDir(programm_.path()).mkpath(QStringLiteral("Data/Debug"));
  }

  QString osmOrdner() const { return QDir(programm_.path()).filePath(QStringLiteral("Maps/OSM")); }
  QString beschreibung(const QString& name) const { return QDir(osmOrdner()).filePath(name + QStringLiteral(".dat")); }

  // Picks the file through the search button and starts the import; true when it ended.
  bool importiere(ImportTool& tool, const QString& datei) {
    dialoge_.datei = datei;
    tool.CSearch->click();
    // Without this test a refused import would look finished: the search button would never have
    // gone off, and the wait below would succeed at once.
    if (!tool.CImport->isEnabled()) return false;
    tool.CImport->click();
    // CImport_Click turns the search button off within click(), so finding it on again means the
    // job ended. That says nothing about success, which the tests check themselves.
    return waitUntil([&tool] { return tool.CSearch->isEnabled(); }, longWorkWaitMs());
  }

  QTemporaryDir programm_;
  dbus::testing::PrivateSessionBus bus_;
  FakeDialoge dialoge_;
  // The tests find this moment again in the start text and in the descriptor's Date and Version.
  ManualClock clock_{QDateTime(QDate(2026, 12, 13), QTime(12, 0))};
};

TEST_F(ImportToolTest, ImportsTheExtractAndRecordsTheMap) {
  const QString gepackt = testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  if (!QFile::exists(gepackt)) KORVIAN_MISSING_SHARED_DATA() << gepackt.toStdString();
  const QString osm = QDir(programm_.path()).filePath(QStringLiteral("liechtenstein-2013-08-03.osm"));
  QProcess entpacken;
  // With -c bunzip2 writes to its standard output, which goes into the .osm file, so the packed
  // file stays as it is.
  entpacken.setStandardOutputFile(osm);
  entpacken.start(QStringLiteral("bunzip2"), {QStringLiteral("-c"), gepackt});
  ASSERT_TRUE(entpacken.waitForFinished(eventWaitMs()));

  // 100 ms instead of the default 5000 ms, so that status ticks also fall into a short import.
  ImportTool tool(programm_.path(), bus_.connect(QStringLiteral("feedgate")), dialoge_, clock_, 100);
  ASSERT_TRUE(tool.OSMOK());
  EXPECT_TRUE(dialoge_.fehler_.isEmpty());
  EXPECT_TRUE(tool.Label1->text().contains(QDir::toNativeSeparators(osmOrdner())));
  int ticks = 0;
  bool statusGezeigt = false;
  QObject::connect(&tool.TOSMInfo, &QTimer::timeout, [&] { ++ticks; });
  QObject::connect(&tool.TOSMInfo, &QTimer::timeout, [&] {
    // The label is set by the tick's handler after its reads; checked on the next tick.
    statusGezeigt = statusGezeigt || !tool.LOSM->text().section(QLatin1Char('\n'), 0, 0).isEmpty();
  });

  ASSERT_TRUE(importiere(tool, osm));
  EXPECT_EQ(dialoge_.startOrdner_, QDir(programm_.path()).filePath(QStringLiteral("Maps")));
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(statusGezeigt);
  EXPECT_FALSE(tool.TOSMInfo.isActive());
  // WorkEnde appends to the start text without a separator, hence "12:00:00OSM Import - " in one
  // piece.
  EXPECT_TRUE(tool.LInfo->text().startsWith(
      QStringLiteral("OSM Import liechtenstein-2013-08-03.osm begonnen um 13.12.2026 12:00:00OSM Import - ")))
      << tool.LInfo->text().toStdString();
  const QString dat = beschreibung(QStringLiteral("liechtenstein-2013-08-03"));
  // Reads one key from the [OSMMap] section of the descriptor.
  const auto wert = [&dat](const char* key) {
    return SystemAPI::INILesen(dat, QStringLiteral("OSMMap"), QString::fromLatin1(key));
  };
  EXPECT_EQ(wert("Name"), QStringLiteral("liechtenstein-2013-08-03"));
  EXPECT_EQ(wert("Import"), QStringLiteral("Import"));
  EXPECT_EQ(wert("Date"), QStringLiteral("13.12.2026"));
  // Year and month of the import date: 13.12.2026 gives 202612.
  EXPECT_EQ(wert("Version"), QStringLiteral("202612"));
  // The import button stays off until the next file is chosen.
  EXPECT_FALSE(tool.CImport->isEnabled());
  EXPECT_TRUE(QFile::exists(QDir(osmOrdner()).filePath(QStringLiteral("OSMData.mdb"))));
}

// A killed server left an import in the folder: the window says the map is incomplete when it
// opens, and no longer once that file has been imported again.
TEST_F(ImportToolTest, AnIncompleteMapIsShownUntilItsFileIsImportedAgain) {
  // The mark names the file whose import was cut off, and the error expected below must name the
  // same one.
  QFile marke(QDir(osmOrdner()).filePath(QStringLiteral("Import.run")));
  ASSERT_TRUE(marke.open(QIODevice::WriteOnly));
  marke.write("verloren.osm\n");
  marke.close();
  const QString osm = QDir(programm_.path()).filePath(QStringLiteral("verloren.osm"));
  QFile datei(osm);
  ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  datei.write("<osm><node id='1' lat='47.1' lon='9.5'><tag k='place' v='town'/><tag k='name' v='T'/></node></osm>");
  datei.close();
  {
    // The inner block ends this window, and with it its server object, before the second window
    // connects.
    ImportTool tool(programm_.path(), bus_.connect(QStringLiteral("feedgate")), dialoge_, clock_, 100);
    ASSERT_TRUE(tool.OSMOK());
    EXPECT_TRUE(tool.LInfo->text().startsWith(
        QStringLiteral("OSM Error: Map incomplete: the import of verloren.osm was interrupted")))
        << tool.LInfo->text().toStdString();
    ASSERT_TRUE(importiere(tool, osm));
    EXPECT_TRUE(tool.LInfo->text().contains(QStringLiteral("OSM Import - Import(Update): "))) << tool.LInfo->text().toStdString();
  }
  // "Info" is the text the label is built with, so finding it here means the constructor got no
  // error from the server any more.
  ImportTool wieder(programm_.path(), bus_.connect(QStringLiteral("feedgate2")), dialoge_, clock_, 100);
  EXPECT_EQ(wieder.LInfo->text(), QStringLiteral("Info"));
}

TEST_F(ImportToolTest, ADamagedFileWritesNoDescriptorAndShowsTheError) {
  const QString kaputt = QDir(programm_.path()).filePath(QStringLiteral("kaputt.osm"));
  QFile datei(kaputt);
  ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  // The text breaks off inside a tag's attribute, so the parser meets the end of the input with
  // elements still open.
  datei.write("<?xml version='1.0'?>\n<osm version='0.6'><node id='1' lat='47.1' lon='9.5'><tag k=");
  datei.close();
  ImportTool tool(programm_.path(), bus_.connect(QStringLiteral("feedgate")), dialoge_, clock_, 100);
  // True here as well, since importiere() reports that the import ended and not that it succeeded.
  ASSERT_TRUE(importiere(tool, kaputt));
  EXPECT_FALSE(QFile::exists(beschreibung(QStringLiteral("kaputt"))));
  const QString info = tool.LInfo->text();
  // The start text reads "OSM Import kaputt.osm" and cannot match because of the dash. The
  // searched text has 13 characters, so mid(ende + 13) is what the server reported.
  const qsizetype ende = info.indexOf(QStringLiteral("OSM Import - "));
  ASSERT_GE(ende, 0) << info.toStdString();
  EXPECT_FALSE(info.mid(ende + 13).trimmed().isEmpty()) << info.toStdString();
}

// The state of a running import is set by hand, but jobStatus_ is not kImportGestartet. WorkEnde
// must therefore skip the text and the descriptor and still release the button and the timer.
TEST_F(ImportToolTest, AStrayImportEndOnlyReEnablesTheSearch) {
  ImportTool tool(programm_.path(), bus_.connect(QStringLiteral("feedgate")), dialoge_, clock_);
  ASSERT_TRUE(tool.OSMOK());
  tool.MapFileTxt->setText(QStringLiteral("/tmp/bremen.osm"));
  tool.CSearch->setEnabled(false);
  tool.TOSMInfo.start();
  tool.WorkEnde(2, QString());
  EXPECT_TRUE(tool.CSearch->isEnabled());
  EXPECT_FALSE(tool.TOSMInfo.isActive());
  EXPECT_EQ(tool.LInfo->text(), QStringLiteral("Info"));
  EXPECT_FALSE(QFile::exists(beschreibung(QStringLiteral("bremen"))));
  // An error report without error text changes nothing either.
  tool.WorkEnde(1, QString());
  EXPECT_EQ(tool.LInfo->text(), QStringLiteral("Info"));
}

// The first click chooses a file, the second is cancelled by the emptied `datei`. The file need
// not exist, as the window only takes over its path.
TEST_F(ImportToolTest, CancellingTheFileDialogKeepsFileAndButtons) {
  ImportTool tool(programm_.path(), bus_.connect(QStringLiteral("feedgate")), dialoge_, clock_);
  dialoge_.datei = QStringLiteral("/tmp/bremen.osm");
  tool.CSearch->click();
  dialoge_.datei.clear();
  tool.CSearch->click();
  EXPECT_EQ(tool.MapFileTxt->text(), QStringLiteral("/tmp/bremen.osm"));
  EXPECT_TRUE(tool.CImport->isEnabled());
}

// The bus gets an empty folder for its services, so no map server can be started on it. The
// program folder exists, so the import button does come on, and CImport_Click has to return before
// it changes a label or a button.
TEST_F(ImportToolTest, WithoutMapServerTheImportDoesNothing) {
  QTemporaryDir ohneDienste;
  dbus::testing::PrivateSessionBus leer(QProcessEnvironment::systemEnvironment(), ohneDienste.path());
  ASSERT_TRUE(leer.isRunning());
  ImportTool tool(programm_.path(), leer.connect(QStringLiteral("feedgate")), dialoge_, clock_);
  EXPECT_FALSE(tool.OSMOK());
  EXPECT_EQ(dialoge_.fehler_, QStringList{QStringLiteral("OSM-Modul Error. Bitte installieren sie Korvian neu.")});
  dialoge_.datei = QStringLiteral("/tmp/bremen.osm");
  tool.CSearch->click();
  tool.CImport->click();
  EXPECT_EQ(tool.LInfo->text(), QStringLiteral("Info"));
  EXPECT_TRUE(tool.CSearch->isEnabled());
}

TEST_F(ImportToolTest, AMissingProgramFolderIsReportedAndImportStaysOff) {
  const QString fehlt = QDir(programm_.path()).filePath(QStringLiteral("fehlt"));
  ImportTool tool(fehlt, bus_.connect(QStringLiteral("feedgate")), dialoge_, clock_);
  // Exactly one message also shows that the server was reached; a missing one would have added its
  // own.
  ASSERT_EQ(dialoge_.fehler_.size(), 1);
  EXPECT_TRUE(dialoge_.fehler_[0].contains(fehlt));
  dialoge_.datei = QStringLiteral("/tmp/bremen.osm");
  tool.CSearch->click();
  EXPECT_FALSE(tool.CImport->isEnabled());
}

// The settings store points to an empty folder and XDG_DATA_HOME to a temporary one, so the
// default must come out as Korvian below the latter, and programFolder must have created it.
TEST(FeedgateFolder, WithoutDirectoryTheDefaultFolderServes) {
  QTemporaryDir store, daten;
  Registry::ScopedStoreFolder leererSpeicher(store.path());
  const QByteArray vorher = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(daten.path()));
  const QString ordner = programFolder(QString());
  // Put back right after the call, ahead of the checks, so that later tests do not see the
  // temporary folder.
  qputenv("XDG_DATA_HOME", vorher);
  EXPECT_EQ(ordner, QDir(daten.path()).filePath(QStringLiteral("Korvian")));
  EXPECT_TRUE(QFileInfo(ordner).isDir());
}

}  // namespace
}  // namespace korvian
