// Imports that fill the disk, on a small file system of the test's own (made without root's
// rights: small_file_system.h).
#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "mapserver/core/databases/import_marker.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/import/import_run.h"
#include "mapserver/import/testing/map_rows.h"
#include "mapserver/import/testing/small_file_system.h"
#include "platform/dao/handles/dao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <map>

namespace korvian::mapserver {
namespace {

// A village with a street far from the large extract's tiles.
const QByteArray kSmallExtract = R"(<osm>
 <node id="1" lat="50.10" lon="20.10"><tag k="place" v="village"/><tag k="name" v="Dorf"/></node>
 <node id="2" lat="50.11" lon="20.11"/><node id="3" lat="50.12" lon="20.12"/>
 <way id="10"><nd ref="2"/><nd ref="3"/><tag k="highway" v="residential"/><tag k="name" v="Dorfstrasse"/></way>
</osm>)";

// Many nodes and roads in one tile: more than the small file system holds.
QByteArray largeExtract(int nodes) {
  QByteArray text = "<osm>\n";
  for (int id = 1; id <= nodes; ++id) {
    text += QStringLiteral("<node id=\"%1\" lat=\"47.%2\" lon=\"9.%3\"/>\n")
                .arg(id)
                .arg(100000 + id % 90000)
                .arg(100000 + id / 3)
                .toUtf8();
  }
  for (int way = 1; way < nodes / 10; ++way) {
    text += "<way id=\"" + QByteArray::number(way) + "\">";
    for (int point = 0; point < 10; ++point) text += "<nd ref=\"" + QByteArray::number(way * 10 + point - 9) + "\"/>";
    text += "<tag k=\"highway\" v=\"residential\"/><tag k=\"name\" v=\"Weg " + QByteArray::number(way) + "\"/></way>\n";
  }
  return text + "</osm>\n";
}

QStringList nodeStoreFiles(const QString& mapFolder) {
  return QDir(mapFolder).entryList({QStringLiteral("NodesTmp*")}, QDir::Files);
}

TEST(DiskFullTest, TheImportEndsWithAnErrorRemovesItsNodeStoreAndKeepsTheMapsBefore) {
  const QString aktDir = testing::smallFileSystem();
  if (aktDir.isEmpty()) return testing::runOnSmallFileSystem(4);
  korvian::testing::coreApplication();
  OSMData::setImportJobFactory(&makeImportRun);
  QTemporaryDir outside;
  const QString maps = aktDir + QStringLiteral("/Maps/OSM");
  QDir(aktDir).mkpath(QStringLiteral("Maps/OSM"));
  const QString small = outside.filePath(QStringLiteral("small.osm"));
  const QString large = outside.filePath(QStringLiteral("large.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(small, kSmallExtract));
  ASSERT_TRUE(korvian::testing::writeFile(large, largeExtract(200000)));
  const QString before = maps + QStringLiteral("/TL102050.mdb");
  std::map<QString, QStringList> rowsBefore;
  {
    OSMData server;
    server.setAktDir(aktDir);
    ASSERT_TRUE(server.ImportOSM(small)) << server.LastError().toStdString();
    rowsBefore = testing::tableRows(before);

    QSignalSpy ended(&server, &OSMDataApi::WorkEnde);
    server.StartImport(large);
    ASSERT_TRUE(ended.wait(korvian::testing::ceilingMs(60000))) << "the import ends and raises its event";
    EXPECT_EQ(ended.at(0).at(0).value<quint8>(), 2);
    EXPECT_TRUE(server.LastError().contains(QStringLiteral("Not enough space on disk"))) << server.LastError().toStdString();
    EXPECT_TRUE(server.StatusTxt().contains(server.LastError()));
    EXPECT_EQ(nodeStoreFiles(maps), QStringList()) << "the temporary databases are removed";
    EXPECT_EQ(InterruptedImports(maps).join(u','), QString()) << "the run failed before it wrote into the map";
  }
  EXPECT_EQ(nodeStoreFiles(maps), QStringList());
  EXPECT_EQ(dao::checkDatabaseIntegrity(before), QStringList());
  EXPECT_TRUE(testing::tableRows(before) == rowsBefore) << "the map imported before is intact";

  OSMData again;
  again.setAktDir(aktDir);
  EXPECT_TRUE(again.ImportOSM(small)) << "no follow-on error: " << again.LastError().toStdString();
}

// The rows per table of every database of the folder.
std::map<QString, qsizetype> rowCounts(const QString& folder) {
  std::map<QString, qsizetype> counts;
  for (const auto& [table, rows] : testing::allRows(folder)) counts[table] = rows.size();
  return counts;
}

// The disk fills while the tiles are written. The map is then incomplete, as after a killed
// import, and no tile file stands without its tables. Once space is back, the same object (the
// map window keeps its own) imports the file again, while another client still holds the main
// database, and that gives the rows of an import that never failed (their street numbers may
// differ: the failed run made some streets first).
TEST(DiskFullTest, AFailedImportLeavesAnIncompleteMapThatTheSameObjectMendsOnceSpaceIsBack) {
  const QString aktDir = testing::smallFileSystem();
  if (aktDir.isEmpty()) return testing::runOnSmallFileSystem(16);
  korvian::testing::coreApplication();
  OSMData::setImportJobFactory(&makeImportRun);
  const QString osm = korvian::testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << osm.toStdString();
  const QString maps = aktDir + QStringLiteral("/Maps/OSM");
  QDir(aktDir).mkpath(QStringLiteral("Maps/OSM"));
  QDir(aktDir).mkpath(QStringLiteral("Data/Debug"));
  // Room for the node store, not for the tiles too.
  const QString ballast = aktDir + QStringLiteral("/ballast");
  ASSERT_TRUE(korvian::testing::writeFile(ballast, QByteArray(8 << 20, 'x')));

  // Another client of the server holds the main database.
  OSMData viewer;
  viewer.setAktDir(aktDir);
  viewer.OSMDBMain(true);
  OSMData window;
  window.setAktDir(aktDir);
  ASSERT_FALSE(window.ImportOSM(osm));
  EXPECT_TRUE(window.LastError().contains(QStringLiteral("Not enough space on disk")))
      << window.LastError().toStdString();
  ASSERT_TRUE(QFileInfo::exists(maps + QStringLiteral("/TL100947.mdb"))) << "the disk filled while tiles were written";
  EXPECT_EQ(InterruptedImports(maps).join(u','), QStringLiteral("liechtenstein-2013-08-03.osm.bz2"))
      << "marked incomplete";
  for (const QString& tile : QDir(maps).entryList({QStringLiteral("TL*.mdb")})) {
    EXPECT_GT(dao::DBEngine::instance().OpenDatabase(QDir(maps).filePath(tile), false, true).TableDefs().Count(), 0)
        << tile.toStdString() << " has its tables";
  }

  ASSERT_TRUE(QFile::remove(ballast));
  EXPECT_TRUE(window.ImportOSM(osm)) << "space is back: " << window.LastError().toStdString();
  EXPECT_EQ(InterruptedImports(maps).join(u','), QString()) << "complete again";
  window.OSMDBMain(false);
  viewer.OSMDBMain(false);

  QTemporaryDir freshFolder;
  QDir(freshFolder.path()).mkpath(QStringLiteral("Maps/OSM"));
  {
    OSMData fresh;
    fresh.setAktDir(freshFolder.path());
    ASSERT_TRUE(fresh.ImportOSM(osm)) << fresh.LastError().toStdString();
  }
  EXPECT_EQ(rowCounts(maps), rowCounts(freshFolder.filePath(QStringLiteral("Maps/OSM"))));
}

}  // namespace
}  // namespace korvian::mapserver
