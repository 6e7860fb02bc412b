/*
 * Runs the map data version check against a temporary program folder and reads back what it leaves
 * behind. A test puts tile databases or a main database in place, calls VersionCheck and then
 * drives the started job to its end with runJob. The outcome shows in two files, a report and a
 * debug tile list, and in the server's status text and WorkEnde signal. One test covers errors,
 * where VersionCheck itself throws and no job is run.
 */
#include "mapserver/core/map_tables.h"
#include "mapserver/core/osm_data.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

namespace korvian::mapserver {
namespace {

class VersionCheckTest : public testing::MapFolderTest {
 protected:
  // The base fixture makes Maps/OSM only. The report goes into Updates below it, and without that
  // folder VersionCheck throws "Path not found", as the last test shows.
  VersionCheckTest() { QDir(aktDir()).mkpath(QStringLiteral("Maps/OSM/Updates")); }

  // Builds a tile with the server's own table maker, then overwrites the version in InfoDB. The
  // file is closed again before the check runs.
  void makeTile(const QString& name, const QString& version) {
    dao::Database tile;
    server_->MakeTable(kModeTile, tile, mapFile(name + QStringLiteral(".mdb")));
    tile.Execute(QStringLiteral("UPDATE InfoDB SET Version=?"), {version});
    tile.Close();
  }
  void makeBrokenTile(const QString& name) {
    QFile file(mapFile(name + QStringLiteral(".mdb")));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no database file at all");
  }
  QByteArray read(const QString& path) const {
    QFile file(path);
    // The marker text keeps a missing file apart from an empty one, which some tests expect.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  QByteArray report() const { return read(mapFile(QStringLiteral("Updates/OSMVersion.res"))); }
  QByteArray tileList() const { return read(aktDir() + QStringLiteral("/Data/Debug/OSMTiles.txt")); }
  // Whether this process still has the file open.
  static bool openHere(const QString& path) {
    // Each entry here links to what a descriptor has open, so an open file shows up as a link
    // target equal to its absolute path.
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System)) {
      if (fd.symLinkTarget() == QFileInfo(path).absoluteFilePath()) return true;
    }
    return false;
  }

  std::unique_ptr<OSMData> server_ = newServer();
};

// The main database comes first, then the tiles. The date is the day of the fixture's clock,
// without its 12:00.
constexpr char kPassingLines[] =
    "\"OSMDATA\",#2026-12-12#,\"2.97\"\r\n"
    "\"TL100849\",#2026-12-12#,\"2.97\"\r\n"
    "\"TL100850\",#2026-12-12#,\"1.10\"\r\n";

// Version 1.10 still passes, while 1.09 fails in the next test, so the limit for tiles lies
// between the two.
TEST_F(VersionCheckTest, AllTilesPass) {
  makeTile(QStringLiteral("TL100849"), QStringLiteral("2.97"));
  makeTile(QStringLiteral("TL100850"), QStringLiteral("1.10"));
  // The spy has to be connected before the check starts, as it records only signals sent after
  // that.
  QSignalSpy workEnde(server_.get(), &OSMData::WorkEnde);
  server_->VersionCheck();
  runJob(*server_);
  EXPECT_EQ(report(), QByteArray(kPassingLines));
  EXPECT_EQ(tileList(), QByteArray(kPassingLines));
  ASSERT_EQ(workEnde.count(), 1);
  EXPECT_EQ(workEnde.at(0).at(0).toInt(), 15);
  EXPECT_EQ(workEnde.at(0).at(1).toString(), QStringLiteral("OSM Update - Check Mapdata"));
}

// An import language with the lines and the status text expected for it.
struct LanguageCase {
  const char* importLang;
  const char* tileList;
  const char* status;
};

class VersionCheckFailureTest : public VersionCheckTest, public ::testing::WithParamInterface<LanguageCase> {};

// Of five files two pass, 1.09 is too old and TL101049 can't be read, which gives the 2 in the
// status text. TL1POI is broken as well and would make it 3 if it were checked. Failed tiles
// appear in the tile list after the passing lines, but not in the report.
TEST_P(VersionCheckFailureTest, FailedAndUnreadableTilesAreCounted) {
  makeTile(QStringLiteral("TL100849"), QStringLiteral("2.97"));
  makeTile(QStringLiteral("TL100850"), QStringLiteral("1.10"));
  makeTile(QStringLiteral("TL100949"), QStringLiteral("1.09"));
  makeBrokenTile(QStringLiteral("TL101049"));
  makeBrokenTile(QStringLiteral("TL1POI"));  // no tile: not checked
  server_->setImportLang(QString::fromLatin1(GetParam().importLang));
  QSignalSpy workEnde(server_.get(), &OSMData::WorkEnde);
  server_->VersionCheck();
  runJob(*server_);
  EXPECT_EQ(report(), QByteArray(kPassingLines));
  EXPECT_EQ(QString::fromUtf8(tileList()), QString::fromUtf8(kPassingLines) + QString::fromUtf8(GetParam().tileList));
  EXPECT_EQ(server_->StatusTxt(), QString::fromUtf8(GetParam().status));
  ASSERT_EQ(workEnde.count(), 1);
}

// The language is compared with regard to case: "de" gives German texts, "DE" the English ones. In
// German an old tile and an unreadable one get different lines, in English the same. The language
// also names the test case, so each value must be unique.
INSTANTIATE_TEST_SUITE_P(
    Languages, VersionCheckFailureTest,
    ::testing::Values(
        LanguageCase{"de",
                     "\"TL100949\",\"Karten nicht für Update geeignet. Bitte neue Karten installieren für "
                     "TL1 / Version: 1.09\"\r\n"
                     "\"TL101049\",\"Zu alte OSM-Karten - Bitte neue Karten installieren.\"\r\n",
                     "OSM Update - 2 zu alte Karten. Bitte neue Version installieren."},
        LanguageCase{"DE",
                     "\"TL100949\",\"Very old OSM datas - Please download new datas.\"\r\n"
                     "\"TL101049\",\"Very old OSM datas - Please download new datas.\"\r\n",
                     "OSM Update - 2 very old OSM datas. Please download new maps."}),
    [](const auto& info) { return std::string(info.param.importLang); });

// With the main database at 1.05 the report is created but stays empty, and the status text
// remains the one of the running check.
TEST_F(VersionCheckTest, MainDatabaseOfAnOldVersionWritesNoLine) {
  server_->OSMDBMain(true);
  server_->MainDB()->Execute(QStringLiteral("UPDATE InfoDB SET Version='1.05'"));
  server_->VersionCheck();
  runJob(*server_);
  EXPECT_EQ(report(), QByteArray());
  EXPECT_EQ(server_->StatusTxt(), QStringLiteral("OSM Update - Check Mapdata"));
}

TEST_F(VersionCheckTest, AnErrorEndsItWithBothFilesClosedAndNoEvent) {
  server_->OSMDBMain(true);
  // Without a row in InfoDB there is no version to read, so the call fails before any job runs.
  server_->MainDB()->Execute(QStringLiteral("DELETE * FROM InfoDB"));
  QSignalSpy workEnde(server_.get(), &OSMData::WorkEnde);
  EXPECT_THROW(server_->VersionCheck(), VbError);
  EXPECT_FALSE(server_->LastError().isEmpty());
  EXPECT_EQ(workEnde.count(), 0);
  // The report exists although the check failed, so it was created before the error; the next two
  // lines prove that neither file was left open.
  EXPECT_TRUE(QFile::exists(mapFile(QStringLiteral("Updates/OSMVersion.res"))));
  EXPECT_FALSE(openHere(mapFile(QStringLiteral("Updates/OSMVersion.res"))));
  EXPECT_FALSE(openHere(aktDir() + QStringLiteral("/Data/Debug/OSMTiles.txt")));

  // Now the report can't be created at all, which is a different error from the one above.
  QDir(mapFile(QStringLiteral("Updates"))).removeRecursively();
  EXPECT_THROW(server_->VersionCheck(), VbError);
  EXPECT_TRUE(server_->LastError().startsWith(QStringLiteral("Path not found: ")));
}

}  // namespace
}  // namespace korvian::mapserver
