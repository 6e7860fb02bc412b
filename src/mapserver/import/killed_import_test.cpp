// Imports killed while they make a tile, and the tile files such a kill left in a map folder.
#include "common/geo/tile_name.h"
#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "common/testing/test_files.h"
#include "mapserver/core/databases/bare_tiles.h"
#include "mapserver/core/databases/import_marker.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/import/import_run.h"
#include "mapserver/import/testing/map_rows.h"
#include "mapserver/import/testing/test_rerun.h"
#include "platform/dao/handles/dao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <utility>
#include <vector>

namespace korvian::mapserver {
namespace {

const QString kLiechtensteinFile = QStringLiteral("liechtenstein-2013-08-03.osm.bz2");
constexpr char kKillerVariable[] = "KORVIAN_KILL_AT_FIRST_TILE";

// A program folder with Maps/OSM and Data/Debug.
class ProgramFolder {
 public:
  ProgramFolder() {
    QDir(dir_.path()).mkpath(QStringLiteral("Maps/OSM"));
    QDir(dir_.path()).mkpath(QStringLiteral("Data/Debug"));
  }
  QString path() const { return dir_.path(); }
  QString maps() const { return dir_.filePath(QStringLiteral("Maps/OSM")); }

 private:
  QTemporaryDir dir_;
};

// The tile files of the folder, finished or not.
QStringList tileFilesIn(const QString& maps) {
  QStringList tiles;
  const QString unfinished = UnfinishedTileFile(QStringLiteral("TL*.mdb"));
  for (const QString& name : QDir(maps).entryList({QStringLiteral("TL*.mdb"), unfinished}, QDir::Files)) {
    if (IsTileName(name.section(u'.', 0, 0))) tiles << name;
  }
  return tiles;
}

qsizetype tablesOf(const QString& file) {
  dao::Database db = dao::DBEngine::instance().Workspaces(0).OpenDatabase(file, false, true);
  const qsizetype tables = db.TableDefs().Count();
  db.Close();
  return tables;
}

// The child's part: imports the file and kills itself after the first step that leaves a tile
// file in the folder.
void importUntilTheFirstTileAndDie(const QString& aktDir, const QString& osm) {
  korvian::testing::coreApplication();
  OSMData server;
  server.setAktDir(aktDir);
  ImportRun run(server, osm);
  while (!run.step()) {
    if (!tileFilesIn(server.mapFolder()).isEmpty()) ::raise(SIGKILL);
  }
  ADD_FAILURE() << "the import made no tile";
}

// Killed right after the step that made the first tile: every tile file there has its tables,
// the next object finds the map incomplete, and importing the file again gives the rows of an
// import that was never broken.
TEST(KilledImportTest, AnImportKilledRightAfterItMadeATileLeavesAMapThatTheNextImportMends) {
  const QString osm = korvian::testing::sharedDataPath(QStringLiteral("osm/") + kLiechtensteinFile);
  if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << osm.toStdString();
  if (const QString aktDir = qEnvironmentVariable(kKillerVariable); !aktDir.isEmpty()) {
    return importUntilTheFirstTileAndDie(aktDir, osm);
  }
  korvian::testing::coreApplication();
  OSMData::setImportJobFactory(&makeImportRun);
  ProgramFolder folder;
  const testing::RerunOutcome killed = testing::rerunThisTest(QString::fromLatin1(kKillerVariable), folder.path());
  ASSERT_TRUE(killed.ended);
  ASSERT_EQ(killed.status, QProcess::CrashExit) << "the import killed itself";
  const QStringList left = tileFilesIn(folder.maps());
  ASSERT_FALSE(left.isEmpty());
  for (const QString& tile : left) {
    EXPECT_TRUE(tile.endsWith(QLatin1String(".mdb")))
        << tile.toStdString() << ": only finished tiles bear a tile's name";
    EXPECT_GT(tablesOf(QDir(folder.maps()).filePath(tile)), 0) << tile.toStdString() << " has its tables";
  }

  OSMData next;
  next.setAktDir(folder.path());
  EXPECT_TRUE(next.LastError().startsWith(QStringLiteral("Map incomplete: the import of ") + kLiechtensteinFile))
      << next.LastError().toStdString();
  ASSERT_TRUE(next.ImportOSM(osm)) << next.LastError().toStdString();
  EXPECT_EQ(InterruptedImports(folder.maps()).join(u','), QString()) << "complete again";
  next.OSMDBMain(false);

  ProgramFolder fresh;
  {
    OSMData server;
    server.setAktDir(fresh.path());
    ASSERT_TRUE(server.ImportOSM(osm)) << server.LastError().toStdString();
  }
  const auto expected = testing::allRows(fresh.maps());
  const auto mended = testing::allRows(folder.maps());
  ASSERT_EQ(mended.size(), expected.size());
  for (const auto& [table, rows] : expected) {
    EXPECT_TRUE(mended.count(table) && mended.at(table) == rows) << table.toStdString();
  }
}

// A village with its street in the tile TL100947.
const QByteArray kVillage = R"(<osm>
 <node id="1" lat="47.10" lon="9.50"><tag k="place" v="village"/><tag k="name" v="Dorf"/></node>
 <node id="2" lat="47.11" lon="9.51"/><node id="3" lat="47.12" lon="9.52"/>
 <way id="10"><nd ref="2"/><nd ref="3"/><tag k="highway" v="residential"/><tag k="name" v="Dorfstrasse"/></way>
</osm>)";

// What a killed import of an earlier version left: a tile file without its tables (and, of this
// version, an unfinished one). Where the map is incomplete, opening the folder removes both; an
// import into the tile makes it anew either way.
TEST(KilledImportTest, ATileWithoutItsTablesCountsAsMissingWhereTheFolderIsOpenedOrImportedInto) {
  korvian::testing::coreApplication();
  OSMData::setImportJobFactory(&makeImportRun);
  for (const bool markedIncomplete : {true, false}) {
    SCOPED_TRACE(markedIncomplete ? "marked incomplete" : "not marked");
    ProgramFolder folder;
    const QString tile = QDir(folder.maps()).filePath(QStringLiteral("TL100947.mdb"));
    const QString otherTile = QDir(folder.maps()).filePath(QStringLiteral("TL100846.mdb"));
    dao::DBEngine::instance().CreateDatabase(tile).Close();
    dao::DBEngine::instance().CreateDatabase(otherTile).Close();
    ASSERT_TRUE(korvian::testing::writeFile(UnfinishedTileFile(otherTile), "half a file"));
    if (markedIncomplete) {
      const QString mark = QDir(folder.maps()).filePath(QStringLiteral("Import.incomplete"));
      ASSERT_TRUE(korvian::testing::writeFile(mark, "village.osm\n"));
    }
    const QString osm = QDir(folder.path()).filePath(QStringLiteral("village.osm"));
    ASSERT_TRUE(korvian::testing::writeFile(osm, kVillage));

    OSMData server;
    server.setAktDir(folder.path());
    EXPECT_EQ(tileFilesIn(folder.maps()).isEmpty(), markedIncomplete)
        << tileFilesIn(folder.maps()).join(u' ').toStdString();
    ASSERT_TRUE(server.ImportOSM(osm)) << server.LastError().toStdString();
    EXPECT_EQ(InterruptedImports(folder.maps()).join(u','), QString());
    server.OSMDBMain(false);
    EXPECT_GT(tablesOf(tile), 0);
    const QStringList streets = testing::tableRows(tile).at(QStringLiteral("Streets"));
    EXPECT_TRUE(streets.join(u' ').contains(QStringLiteral("Dorfstrasse")));
  }
}

// What a kill of an earlier version could leave while it made a tile's tables: a tile holding
// only some of them. An import into it completes the tile and gives the rows of an import into
// a new tile.
TEST(KilledImportTest, ATileWithOnlySomeOfItsTablesIsCompletedByTheNextImport) {
  korvian::testing::coreApplication();
  OSMData::setImportJobFactory(&makeImportRun);
  ProgramFolder fresh;
  const QString osm = QDir(fresh.path()).filePath(QStringLiteral("village.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(osm, kVillage));
  {
    OSMData server;
    server.setAktDir(fresh.path());
    ASSERT_TRUE(server.ImportOSM(osm)) << server.LastError().toStdString();
  }
  const auto expected = testing::tableRows(QDir(fresh.maps()).filePath(QStringLiteral("TL100947.mdb")));

  const std::vector<int> allButNavData{kModeNodes, kModeStreets, kModeLevels, kModeInfo, kModeLevelInfo,
                                       kModeNavRestrictions, kModeNavSigns, kModeTilePoi};
  const std::pair<const char*, std::vector<int>> cases[] = {{"all but NavData", allButNavData},
                                                            {"the first three kinds", {kModeNodes, kModeStreets, kModeLevels}}};
  for (const auto& [what, modes] : cases) {
    SCOPED_TRACE(what);
    ProgramFolder folder;
    const QString tile = QDir(folder.maps()).filePath(QStringLiteral("TL100947.mdb"));
    {
      OSMData maker;
      maker.setAktDir(folder.path());
      dao::Database db = dao::DBEngine::instance().CreateDatabase(tile);
      for (const int mode : modes) ASSERT_EQ(maker.MakeTable(mode, db), 0) << maker.LastError().toStdString();
      db.Close();
    }
    ASSERT_TRUE(korvian::testing::writeFile(QDir(folder.path()).filePath(QStringLiteral("village.osm")), kVillage));

    OSMData server;
    server.setAktDir(folder.path());
    ASSERT_TRUE(server.ImportOSM(QDir(folder.path()).filePath(QStringLiteral("village.osm")))) << server.LastError().toStdString();
    EXPECT_EQ(InterruptedImports(folder.maps()).join(u','), QString());
    server.OSMDBMain(false);
    const auto completed = testing::tableRows(tile);
    ASSERT_EQ(completed.size(), expected.size());
    for (const auto& [table, rows] : expected) {
      ASSERT_TRUE(completed.count(table)) << table.toStdString();
      if (table != QLatin1String("InfoDB")) {
        EXPECT_EQ(completed.at(table), rows) << table.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace korvian::mapserver
