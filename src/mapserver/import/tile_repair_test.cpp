// Tiles that an import of an earlier version left with their tables but not all of their indexes
// or columns: the next import completes them, or makes anew one whose rows stand in the way, and
// gives the rows of an import into a new tile.
#include "common/testing/core_application.h"
#include "common/testing/test_files.h"
#include "mapserver/core/databases/import_marker.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/import/import_run.h"
#include "mapserver/import/testing/map_rows.h"
#include "platform/dao/handles/dao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace korvian::mapserver {
namespace {

// Two places, a POI and a street with a shop in the tile TL100947.
const QByteArray kHamlets = R"(<osm>
 <node id="1" lat="47.10" lon="9.50"><tag k="place" v="village"/><tag k="name" v="Unterdorf"/></node>
 <node id="4" lat="47.13" lon="9.53"><tag k="place" v="village"/><tag k="name" v="Oberdorf"/></node>
 <node id="5" lat="47.115" lon="9.515"><tag k="amenity" v="fuel"/><tag k="name" v="Tanke"/></node>
 <node id="2" lat="47.11" lon="9.51"/><node id="3" lat="47.12" lon="9.52"/>
 <way id="10"><nd ref="2"/><nd ref="3"/><tag k="highway" v="residential"/><tag k="name" v="Talstrasse"/></way>
</osm>)";

const QString kRepairedTile = QStringLiteral("TL100947.mdb");

// A program folder with the extract beside its map folder.
class RepairFolder {
 public:
  RepairFolder() {
    QDir(dir_.path()).mkpath(QStringLiteral("Maps/OSM"));
    QDir(dir_.path()).mkpath(QStringLiteral("Data/Debug"));
    korvian::testing::writeFile(osm(), kHamlets);
  }
  QString path() const { return dir_.path(); }
  QString osm() const { return dir_.filePath(QStringLiteral("hamlets.osm")); }
  QString tile() const { return dir_.filePath(QStringLiteral("Maps/OSM/") + kRepairedTile); }

 private:
  QTemporaryDir dir_;
};

// The tables of a whole tile, in the order a tile is made.
std::vector<TableDefinition> wholeTileTables() {
  std::vector<TableDefinition> tables;
  for (const int part : PartsOfMode(kModeTile)) {
    for (TableDefinition& table : TablesOfMode(part)) tables.push_back(std::move(table));
  }
  return tables;
}

// The indexes a whole tile has that the file lacks, as "table.index".
QStringList missingIndexes(const QString& file) {
  QStringList missing;
  dao::Database db = dao::DBEngine::instance().Workspaces(0).OpenDatabase(file, false, true);
  for (const TableDefinition& definition : wholeTileTables()) {
    if (!db.TableDefs().Contains(definition.name)) {
      missing << definition.name;
      continue;
    }
    dao::TableDef table = db.TableDefs()(definition.name);
    for (const IndexDefinition& index : definition.indexes) {
      if (!table.Indexes().Contains(index.name)) missing << definition.name + u'.' + index.name;
    }
  }
  db.Close();
  return missing;
}

// A whole tile made by the server, then damaged.
void damagedTile(const QString& aktDir, const QString& file, const std::function<void(dao::Database&)>& damage) {
  OSMData maker;
  maker.setAktDir(aktDir);
  dao::Database db;
  ASSERT_EQ(maker.MakeTable(kModeTile, db, file), 0) << maker.LastError().toStdString();
  damage(db);
  db.Close();
}

void dropIndexes(dao::Database& db, const std::function<bool(const QString& table)>& which) {
  for (const TableDefinition& definition : wholeTileTables()) {
    if (!which(definition.name)) continue;
    dao::TableDef table = db.TableDefs()(definition.name);
    for (const IndexDefinition& index : definition.indexes) table.Indexes().Delete(index.name);
  }
}

TEST(TileRepairTest, ATileLackingIndexesOrColumnsIsCompletedOrMadeAnewByTheNextImport) {
  korvian::testing::coreApplication();
  OSMData::setImportJobFactory(&makeImportRun);
  RepairFolder fresh;
  {
    OSMData server;
    server.setAktDir(fresh.path());
    ASSERT_TRUE(server.ImportOSM(fresh.osm())) << server.LastError().toStdString();
  }
  const auto expected = testing::tableRows(fresh.tile());
  ASSERT_EQ(missingIndexes(fresh.tile()), QStringList());

  const struct {
    const char* what;
    std::function<void(dao::Database&)> damage;
  } cases[] = {
      // what an import cut off while it made the indexes leaves
      {"every table without its indexes", [](dao::Database& db) { dropIndexes(db, [](const QString&) { return true; }); }},
      {"the node and street tables without theirs",
       [](dao::Database& db) {
         dropIndexes(db, [](const QString& table) { return table.startsWith(QLatin1String("Nodes_")) || table == QLatin1String("Streets"); });
       }},
      {"an index over other fields",
       [](dao::Database& db) {
         dao::TableDef navData = db.TableDefs()(QStringLiteral("NavData"));
         navData.Indexes().Delete(QStringLiteral("NodeID"));
         navData.AppendIndex(QStringLiteral("NodeID"), {QStringLiteral("WayID")});
       }},
      {"a table without a column",
       [](dao::Database& db) { db.TableDefs()(QStringLiteral("NavSigns")).Fields().Delete(QStringLiteral("Name")); }},
      // rows that stand in the way of the primary key: the tile is made anew
      {"a level twice in LevelInfo without its key",
       [](dao::Database& db) {
         db.TableDefs()(QStringLiteral("LevelInfo")).Indexes().Delete(QStringLiteral("Level"));
         db.Execute(QStringLiteral("INSERT INTO [LevelInfo] VALUES (3,0,0,0,0,1)"));
       }},
  };
  for (const auto& [what, damage] : cases) {
    SCOPED_TRACE(what);
    RepairFolder folder;
    damagedTile(folder.path(), folder.tile(), damage);
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      OSMData server;
      server.setAktDir(folder.path());
      ASSERT_TRUE(server.ImportOSM(folder.osm())) << server.LastError().toStdString();
      EXPECT_EQ(InterruptedImports(QDir(folder.path()).filePath(QStringLiteral("Maps/OSM"))), QStringList());
    }
    EXPECT_EQ(missingIndexes(folder.tile()), QStringList());
    dao::Database db = dao::DBEngine::instance().Workspaces(0).OpenDatabase(folder.tile(), false, true);
    EXPECT_TRUE(db.TableDefs()(QStringLiteral("NavSigns")).Fields().Contains(QStringLiteral("Name")));
    EXPECT_EQ(db.TableDefs()(QStringLiteral("NavData")).Indexes()(QStringLiteral("NodeID")).FieldNames(), QStringList{QStringLiteral("NodeID")});
    db.Close();
    const auto repaired = testing::tableRows(folder.tile());
    ASSERT_EQ(repaired.size(), expected.size());
    for (const auto& [table, rows] : expected) {
      ASSERT_TRUE(repaired.count(table)) << table.toStdString();
      if (table != QLatin1String("InfoDB")) {
        EXPECT_EQ(repaired.at(table), rows) << table.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace korvian::mapserver
