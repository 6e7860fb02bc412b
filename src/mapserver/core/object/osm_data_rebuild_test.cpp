/*
 * Tests ReOrgDB on small tiles written row by row: which way points and named nodes reach the main
 * database, which boxes are written to LevelInfo, and that the other tile tables keep their rows.
 * Each test closes its tiles, calls ReOrgDB, which only arms the job, and lets runJob carry it to
 * its end, whose result is the number of way rows read. Further tests cover a tile that fails
 * midway and a main database that is still in use.
 */
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "platform/dao/connection/bulk_cache.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>

namespace korvian::mapserver {
namespace {

class ReOrgDBTest : public testing::MapFolderTest {
 protected:
  // The tile is returned open; the tests close it before the rebuild opens the same file.
  dao::Database makeTile(const QString& name) {
    dao::Database tile;
    server_->MakeTable(kModeTile, tile, mapFile(name + QStringLiteral(".mdb")));
    return tile;
  }
  // The point number goes into NodeID and TypNr: point 4 of way 1 gets 1004 and 3000004. As the
  // rebuild reads ways ordered by WayID and TypNr, it meets the points in the order of their
  // numbers, and TypNr tells which of them reached the overview.
  static void addPoint(dao::Database& db, int level, int way, int point, int lon, int lat) {
    db.Execute(QStringLiteral("INSERT INTO [%1] VALUES (?,?,?,?,?,?)").arg(LevelTableName(QStringLiteral("Level_"), level)),
               {way, way * 1000.0 + point, 3000000 + point, lon, lat, 1000010001});
  }
  // Every table but LevelInfo, row by row, sorted.
  static std::map<QString, QStringList> contents(const QString& file, const QString& skip) {
    dao::Database db = dao::DBEngine::instance().OpenDatabase(file, false, true);
    std::map<QString, QStringList> tables;
    for (int i = 0; i < db.TableDefs().Count(); ++i) {
      const QString name = db.TableDefs().Item(i).Name();
      if (name == skip) continue;
      dao::Recordset rows = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(name), dao::dbOpenForwardOnly);
      // The entry is made before any row is read, so an empty table that got lost would also show
      // up as a difference.
      QStringList& lines = tables[name];
      for (; !rows.Eof(); rows.MoveNext()) {
        QStringList values;
        for (int f = 0; f < rows.FieldCount(); ++f) values << rows.Fields(f).toString();
        lines << values.join(QLatin1Char('|'));
      }
      // The row order of a table is no part of the comparison, as a compaction may store rows in
      // another order.
      lines.sort();
    }
    return tables;
  }
  static QList<int> column(dao::Database& db, const QString& sql) {
    QList<int> values;
    dao::Recordset rows = db.OpenRecordset(sql, dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) values << rows.Fields(0).toInt();
    return values;
  }

  std::unique_ptr<OSMData> server_ = newServer();
};

TEST_F(ReOrgDBTest, RebuildsTheOverviewAndTheBoxesAndKeepsEveryOtherRow) {
  {
    dao::Database tile = makeTile(QStringLiteral("TL100849"));
    // A way of level 3: points 2 and 3 fall within the area step of the written points.
    const int points[][2] = {{800000, 4900000}, {800100, 4900100}, {800400, 4900100}, {801000, 4900400}, {801050, 4900450}};
    for (int p = 0; p < 5; ++p) addPoint(tile, 3, 1, p + 1, points[p][0], points[p][1]);
    // Level 8 lies above the six overview levels: its rows count in the result and shape the
    // tile's box, but are not copied.
    addPoint(tile, 8, 2, 1, 850000, 4950000);
    addPoint(tile, 8, 2, 2, 860000, 4960000);
    tile.Execute(QStringLiteral("INSERT INTO Streets (Name, PLZ) VALUES ('Hauptstraße', '76131')"));
    tile.Execute(QStringLiteral("INSERT INTO POIData VALUES (5, 100, 'Café', '', 800000, 4900000)"));
    tile.Execute(QStringLiteral("INSERT INTO NavData VALUES (1, 1001, 3000001, 800000, 4900000, 1000010001, 0)"));
    tile.Close();
    dao::Database second = makeTile(QStringLiteral("TL100949"));
    second.Execute(QStringLiteral("INSERT INTO Nodes_02 VALUES (77, 'Karlsruhe', 900000, 4900000, 300000, 1100000000)"));
    // Name stays Null here, so the rebuild's query for named nodes passes over this one.
    second.Execute(QStringLiteral("INSERT INTO Nodes_02 (NodeID, Lon, Lat) VALUES (78, 900001, 4900001)"));
    second.Execute(QStringLiteral("INSERT INTO NavRestrictions VALUES (9, 1, 1001, 2, 1, 'no_left_turn')"));
    second.Close();
  }
  server_->OSMDBMain(true);  // makes the relation index beside the tiles
  server_->OSMDBMain(false);
  const auto firstBefore = contents(mapFile(QStringLiteral("TL100849.mdb")), QStringLiteral("LevelInfo"));
  const auto secondBefore = contents(mapFile(QStringLiteral("TL100949.mdb")), QStringLiteral("LevelInfo"));

  server_->ReOrgDB();
  // The run takes the bulk cache when it is constructed, so it is already counted before the first
  // step.
  EXPECT_EQ(dao::detail::bulkCachesTaken(), 1);  // on the main database while it is written
  // Five way rows of level 3 and two of level 8; nodes are not counted.
  EXPECT_EQ(runJob(*server_), QList<QVariant>{7});
  EXPECT_EQ(dao::detail::bulkCachesTaken(), 0);
  EXPECT_EQ(server_->LastError(), QString());
  EXPECT_FALSE(server_->CompactRun);

  EXPECT_EQ(contents(mapFile(QStringLiteral("TL100849.mdb")), QStringLiteral("LevelInfo")), firstBefore);
  EXPECT_EQ(contents(mapFile(QStringLiteral("TL100949.mdb")), QStringLiteral("LevelInfo")), secondBefore);

  dao::Database tile = dao::DBEngine::instance().OpenDatabase(mapFile(QStringLiteral("TL100849.mdb")), false, true);
  // The box covers all five points, including those the overview drops: point 1 gives west and
  // south, point 5 east and north.
  EXPECT_EQ(column(tile, QStringLiteral("SELECT TopLon FROM LevelInfo WHERE Level=3")), QList<int>{800000});
  EXPECT_EQ(column(tile, QStringLiteral("SELECT TopLat FROM LevelInfo WHERE Level=3")), QList<int>{4900450});
  EXPECT_EQ(column(tile, QStringLiteral("SELECT BotLon FROM LevelInfo WHERE Level=3")), QList<int>{801050});
  EXPECT_EQ(column(tile, QStringLiteral("SELECT BotLat FROM LevelInfo WHERE Level=3")), QList<int>{4900000});
  EXPECT_EQ(column(tile, QStringLiteral("SELECT BotLon FROM LevelInfo WHERE Level=8")), QList<int>{860000});
  // Level 1 has no way rows, so its box is written as it started: the empty box, with its west at
  // 18000000.
  EXPECT_EQ(column(tile, QStringLiteral("SELECT TopLon FROM LevelInfo WHERE Level=1")), QList<int>{18000000});

  server_->OSMDBMain(true);
  dao::Database& main = *server_->MainDB();
  // The area step of level 3 is 170000. Point 1 is measured against (0, 0) and written. Point 2 is
  // never written by area, but leaves its 10000 for comparison. Point 3 has 400 * 100 = 40000,
  // also multiple 0, and is dropped. Point 4 has 1000 * 400 = 400000, multiple 2, and is written.
  // Point 5 has 50 * 50 = 2500 against point 4, multiple 0 again, and is written for that change.
  EXPECT_EQ(column(main, QStringLiteral("SELECT TypNr FROM Level_03 ORDER BY TypNr")),
            (QList<int>{3000001, 3000004, 3000005}));
  EXPECT_EQ(column(main, QStringLiteral("SELECT COUNT(*) FROM Level_08")), QList<int>{0});
  EXPECT_EQ(column(main, QStringLiteral("SELECT NodeID FROM Nodes_02")), QList<int>{77});
}

// A way of level 5 (area step 100000) whose second point lies 0.001 degree east and north of its
// first and whose third lies 0.004 (in another multiple of the step) or 0.003 degree away (in the
// same multiple, written as the way's end): the overview holds the first and the third point.
TEST_F(ReOrgDBTest, OverviewOfAShortWayOfLevelFive) {
  // Against the first point the third has an area of 400 * 400 = 160000, multiple 1, or 300 * 300
  // = 90000, multiple 0 like the second point's 10000. The first case is written by add(), the
  // other only by end().
  for (const int third : {400, 300}) {
    {
      dao::Database tile = makeTile(QStringLiteral("TL100849"));
      addPoint(tile, 5, 1, 1, 800000, 4900000);
      addPoint(tile, 5, 1, 2, 800100, 4900100);
      addPoint(tile, 5, 1, 3, 800000 + third, 4900000 + third);
      tile.Close();
    }
    server_->ReOrgDB();
    EXPECT_EQ(runJob(*server_), QList<QVariant>{3}) << third;
    server_->OSMDBMain(true);
    EXPECT_EQ(column(*server_->MainDB(), QStringLiteral("SELECT Lon FROM Level_05 ORDER BY Lon")),
              (QList<int>{800000, 800000 + third}))
        << third;
    server_->OSMDBMain(false);
    dao::Database tile = dao::DBEngine::instance().OpenDatabase(mapFile(QStringLiteral("TL100849.mdb")), false, true);
    EXPECT_EQ(column(tile, QStringLiteral("SELECT TopLon FROM LevelInfo WHERE Level=5")), QList<int>{800000});
    EXPECT_EQ(column(tile, QStringLiteral("SELECT BotLat FROM LevelInfo WHERE Level=5")), QList<int>{4900000});
    EXPECT_EQ(column(tile, QStringLiteral("SELECT BotLon FROM LevelInfo WHERE Level=5")), QList<int>{800000 + third});
    EXPECT_EQ(column(tile, QStringLiteral("SELECT TopLat FROM LevelInfo WHERE Level=5")), QList<int>{4900000 + third});
    tile.Close();
    // The next round makes a tile of the same name and expects three way rows again, so nothing of
    // this one may remain.
    ASSERT_TRUE(QFile::remove(mapFile(QStringLiteral("TL100849.mdb"))));
  }
}

TEST_F(ReOrgDBTest, AFailureInTheMiddleEndsWithCompactRunCleared) {
  makeTile(QStringLiteral("TL100849")).Close();
  dao::Database broken = makeTile(QStringLiteral("TL100949"));
  // Tiles are taken in name order, so TL100849 is finished before the missing table stops the run
  // in this one.
  broken.Execute(QStringLiteral("DROP TABLE Level_05"));
  broken.Close();
  server_->ReOrgDB();
  EXPECT_EQ(runJob(*server_), QList<QVariant>{0});
  EXPECT_EQ(dao::detail::bulkCachesTaken(), 0);
  // The job's end clears LastError only after a successful run, so the reason is still there to
  // read.
  EXPECT_TRUE(server_->LastError().startsWith(QStringLiteral("Error by Rebuild DB / "))) << server_->LastError().toStdString();
  EXPECT_FALSE(server_->CompactRun);
  // The failed run closes the main database and opens it anew, which leaves it in state 1.
  EXPECT_EQ(server_->MainDBState(), 1);
}

// Another user of the shared main database (an object that imports or fills its display cache,
// or a recordset it still reads) would go on writing into a deleted file: the rebuild is refused
// and the overview stays. Once the other use ends, the rebuild runs.
TEST_F(ReOrgDBTest, IsRefusedWhileAnotherUserHoldsTheMainDatabase) {
  {
    dao::Database tile = makeTile(QStringLiteral("TL100849"));
    addPoint(tile, 3, 1, 1, 800000, 4900000);
    addPoint(tile, 3, 1, 2, 801000, 4900400);
    tile.Close();
  }
  // The first round holds the main database through an open object, the second through a recordset
  // alone, after that object has closed its database. The row with WayID 9 is inserted only in the
  // first round, so finding it in the second shows that the file outlived both refusals.
  for (const bool byRecordset : {false, true}) {
    auto other = newServer();
    other->OSMDBMain(true);
    ASSERT_EQ(other->MainDBState(), 1);
    if (!byRecordset) {
      other->MainDB()->Execute(QStringLiteral("INSERT INTO Level_03 (WayID, NodeID, TypNr, Lon, Lat, StreetID) VALUES (9, 9, 9, 9, 9, 9)"));
    }
    TableRecord reading;
    if (byRecordset) {
      reading = other->OpenTableRecord(QStringLiteral("OSMData"), QStringLiteral("SELECT * FROM Level_03"));
      other->OSMDBMain(false);
    }

    // ReOrgDB also returns 0 when it has armed its job, so the refusal shows in the missing job
    // and in LastError.
    EXPECT_EQ(server_->ReOrgDB(), 0);
    EXPECT_FALSE(server_->TimerJobs().hasJob()) << byRecordset;
    EXPECT_EQ(server_->LastError(), QStringLiteral("Error by Rebuild DB / ") + OSMData::MainDBInUseText()) << byRecordset;
    EXPECT_TRUE(QFile::exists(mapFile(QStringLiteral("OSMData.mdb"))));
    reading = TableRecord();
    other.reset();
    dao::Database main = dao::DBEngine::instance().OpenDatabase(mapFile(QStringLiteral("OSMData.mdb")), false, true);
    EXPECT_EQ(column(main, QStringLiteral("SELECT WayID FROM Level_03")), QList<int>{9}) << byRecordset;
    main.Close();
  }

  server_->ReOrgDB();
  EXPECT_EQ(runJob(*server_), QList<QVariant>{2});
  EXPECT_EQ(server_->LastError(), QString());
  dao::Database main = dao::DBEngine::instance().OpenDatabase(mapFile(QStringLiteral("OSMData.mdb")), false, true);
  // The old row 9 is gone with the deleted database. Of the new way, the first point is written by
  // its area and the second, which add() never writes, as the way's end.
  EXPECT_EQ(column(main, QStringLiteral("SELECT WayID FROM Level_03")), (QList<int>{1, 1}));
}

}  // namespace
}  // namespace korvian::mapserver
