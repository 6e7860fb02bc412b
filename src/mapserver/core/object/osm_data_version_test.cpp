#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

namespace korvian::mapserver {
namespace {

class VersionCheckTest : public testing::MapFolderTest {
 protected:
  VersionCheckTest() { QDir(aktDir()).mkpath(QStringLiteral("Maps/OSM/Updates")); }

  void makeTile(const QString& name, const QString& version) {
    dao::Database tile;
    server_->MakeTable(kModeTile, tile, mapFile(name + QStringLiteral(".mdb")));
    tile.Execute(QStringLiteral("UPDATE InfoDB SET Version=?"), {version});
    tile.Close();
  }
  void makeBrokenTile(const QString& name) {
    QFile file(mapFile(name + QStringLiteral(".mdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no database file at all");
  }
  QByteArray read(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  QByteArray report() const { return read(mapFile(QStringLiteral("Updates/OSMVersion.res"))); }
  QByteArray tileList() const { return read(aktDir() + QStringLiteral("/Data/Debug/OSMTiles.txt")); }
  // Whether this process still has the file open.
  static bool openHere(const QString& path) {
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System)) {
      if (fd.symLinkTarget() == QFileInfo(path).absoluteFilePath()) return true;
    }
    return false;
  }

  std::unique_ptr<OSMData> server_ = newServer();
};

// A map folder and the reports it must give, in testdata/version_check/<name>: OSMVersion.res,
// OSMTiles.txt and StatusTxt.txt.
struct VersionCase {
  const char* name;
  const char* importLang;
  const char* secondTile;
  const char* secondVersion;  // null: a file that is no database
};

class VersionCheckGoldenTest : public VersionCheckTest, public ::testing::WithParamInterface<VersionCase> {
 protected:
  QByteArray golden(const char* file) const {
    return read(QStringLiteral(MAPSERVER_CORE_TESTDATA_DIR "/version_check/%1/%2")
                    .arg(QString::fromLatin1(GetParam().name), QString::fromLatin1(file)));
  }
};

TEST_P(VersionCheckGoldenTest, WritesTheReports) {
  const VersionCase& c = GetParam();
  makeTile(QStringLiteral("TL100849"), QStringLiteral("2.97"));
  if (c.secondVersion) {
    makeTile(QString::fromLatin1(c.secondTile), QString::fromLatin1(c.secondVersion));
  } else {
    makeBrokenTile(QString::fromLatin1(c.secondTile));
  }
  makeBrokenTile(QStringLiteral("TL1POI"));  // no tile: not checked
  server_->setImportLang(QString::fromLatin1(c.importLang));
  QSignalSpy workEnde(server_.get(), &OSMData::WorkEnde);
  server_->VersionCheck();
  EXPECT_EQ(workEnde.count(), 0);  // the job runs on the object's timer
  runJob(*server_);
  EXPECT_EQ(report(), golden("OSMVersion.res"));
  EXPECT_EQ(tileList(), golden("OSMTiles.txt"));
  EXPECT_EQ(server_->StatusTxt().toUtf8(), golden("StatusTxt.txt"));
  ASSERT_EQ(workEnde.count(), 1);
  EXPECT_EQ(workEnde.at(0).at(0).toInt(), 15);
  EXPECT_EQ(workEnde.at(0).at(1).toString().toUtf8(), golden("StatusTxt.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, VersionCheckGoldenTest,
    ::testing::Values(VersionCase{"pass", "de", "TL100850", "1.10"},
                      VersionCase{"failed_version_de", "de", "TL100949", "1.09"},
                      VersionCase{"failed_version_en", "DE", "TL100949", "1.09"},
                      VersionCase{"unreadable_tile_de", "de", "TL101049", nullptr},
                      VersionCase{"unreadable_tile_en", "en", "TL101049", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckTest, FailuresAreCountedInTheStatusText) {
  makeTile(QStringLiteral("TL100949"), QStringLiteral("1.09"));
  makeBrokenTile(QStringLiteral("TL101049"));
  server_->VersionCheck();
  runJob(*server_);
  EXPECT_EQ(server_->StatusTxt(), QStringLiteral("OSM Update - 2 very old OSM datas. Please download new maps."));
}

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
  server_->MainDB()->Execute(QStringLiteral("DELETE * FROM InfoDB"));
  QSignalSpy workEnde(server_.get(), &OSMData::WorkEnde);
  EXPECT_THROW(server_->VersionCheck(), VbError);
  EXPECT_FALSE(server_->LastError().isEmpty());
  EXPECT_EQ(workEnde.count(), 0);
  EXPECT_TRUE(QFile::exists(mapFile(QStringLiteral("Updates/OSMVersion.res"))));
  EXPECT_FALSE(openHere(mapFile(QStringLiteral("Updates/OSMVersion.res"))));
  EXPECT_FALSE(openHere(aktDir() + QStringLiteral("/Data/Debug/OSMTiles.txt")));

  QDir(mapFile(QStringLiteral("Updates"))).removeRecursively();
  EXPECT_THROW(server_->VersionCheck(), VbError);
  EXPECT_TRUE(server_->LastError().startsWith(QStringLiteral("Path not found: ")));
}

}  // namespace
}  // namespace korvian::mapserver
