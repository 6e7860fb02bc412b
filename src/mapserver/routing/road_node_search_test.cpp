// The nearest junction of a road class in a box, on fixture tiles.
#include "common/testing/core_application.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/testing/map_folder.h"
#include "mapserver/routing/road_node_search.h"
#include "mapserver/routing/tile_rows.h"

#include <gtest/gtest.h>

namespace korvian::mapserver::routing {
namespace {

// Each test writes its own tile files into the map folder, closes them and then searches through
// one TileRows, so a second search in a test meets rows that are already in memory.
class RoadNodeSearchTest : public mapserver::testing::MapFolderTest {
 protected:
  RoadNodeSearchTest() { korvian::testing::coreApplication(); }

  dao::Database tile(const QString& name) {
    dao::Database db;
    server_->MakeTable(kModeTile, db, mapFile(name + QStringLiteral(".mdb")));
    return db;
  }
  // The way number is derived from the node number: node 20 lies on way 2. Degrees are rounded to
  // the 1/100000 degree units of the table.
  static void junction(dao::Database& db, double nodeId, std::int32_t typNr, double lonDegrees, double latDegrees,
                       std::int32_t streetId = 0) {
    db.Execute(QStringLiteral("INSERT INTO NavData (WayID, NodeID, TypNr, Lon, Lat, StreetID) VALUES (?, ?, ?, ?, ?, ?)"),
               {static_cast<int>(nodeId) / 10, nodeId, typNr, qRound(lonDegrees * 100000), qRound(latDegrees * 100000), streetId});
  }

  std::unique_ptr<OSMData> server_ = newServer();
  // Must stay below server_, because members are initialised in the order of declaration and this
  // one is built from *server_.
  TileRows rows_{*server_};
};

TEST_F(RoadNodeSearchTest, NearestJunctionOfTheClassInTheBox) {
  dao::Database own = tile(QStringLiteral("TL100848"));
  own.Execute(QStringLiteral("INSERT INTO Streets (Name, PLZ) VALUES (?, ?)"), {QStringLiteral("|Landstrasse|Main road|"), QString()});
  junction(own, 10, 460000000, 8.5, 48.5);                // the class's lower bound itself: never a member
  junction(own, 20, 460000003, 8.51, 48.5, 1000010004);  // 0.74 km east, on street 1
  junction(own, 30, 461200002, 8.52, 48.5);              // farther
  junction(own, 40, 420000002, 8.501, 48.5);             // nearer, but a motorway link
  junction(own, 50, 460000004, 8.53, 48.5);              // outside a box of 0.025 degree
  junction(own, 60, 460000005, 8.999, 48.5);             // near the eastern border
  own.Close();
  // Node 70 sits exactly on 9.0 degrees and so belongs to this tile, not to the one west of it.
  dao::Database east = tile(QStringLiteral("TL100948"));
  junction(east, 70, 460000006, 9.0, 48.5);
  east.Close();

  // node is the expected NodeID, 0 when nothing may be found.
  struct Case {
    const char* what;
    double lon, lat;
    std::int32_t delta;
    int roadClass;
    double node;
  };
  // With delta 0, node 10 lies on the position but has the excluded bound as its type, hence 0.
  // With delta 1000 the square's east edge is 851000, exactly node 20. From 8.9999 node 60 is 90
  // units away in the tile read first, yet node 70, 10 units away across the border, has to win.
  const Case cases[] = {
      {"nearest of the class", 8.5, 48.5, 2500, 46, 20},
      {"other class", 8.5, 48.5, 2500, 42, 40},
      {"delta 0: only rows at the position", 8.5, 48.5, 0, 46, 0},
      {"delta 0 on a row", 8.51, 48.5, 0, 46, 20},
      {"bounds included", 8.5, 48.5, 1000, 46, 20},
      {"box across the tile border", 8.9999, 48.5, 1000, 46, 70},
      {"nothing of the class", 8.5, 48.5, 2500, 48, 0},
      {"no tile", 20.5, 48.5, 2500, 46, 0},
  };
  for (const Case& c : cases) {
    // A text set beforehand shows that a search without a read error, even one that finds nothing,
    // leaves the last error alone.
    server_->setLastError(QStringLiteral("earlier"));
    const std::optional<col_NavPoint> node =
        SearchNodeData(*server_, rows_, qRound(c.lon * 100000), qRound(c.lat * 100000), c.delta, c.roadClass);
    ASSERT_TRUE(node) << c.what;
    EXPECT_EQ(node->NodeID, c.node) << c.what;
    EXPECT_EQ(server_->LastError(), QStringLiteral("earlier")) << c.what;
    EXPECT_EQ(node->Level, 0) << c.what;
  }

  const std::optional<col_NavPoint> node = SearchNodeData(*server_, rows_, 850000, 4850000, 2500, 46);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->TypID, 460000003);
  EXPECT_EQ(node->WayID, 2);
  EXPECT_EQ(node->StreetID, 1000010004);
  EXPECT_FLOAT_EQ(node->Lon, 851000);
  // 0.01 degree of longitude is about 1.11 km at the equator, and times cos(48.5) that is 0.74 km.
  EXPECT_NEAR(node->EntfLuftStart, 0.74, 0.01);
  EXPECT_EQ(node->Strasse, QStringLiteral("|Landstrasse|Main road|"));
}

// The rows are kept in memory between searches: a change of the tile's file is seen by the next
// search, and of rows at equal distance the one read first stays the answer.
TEST_F(RoadNodeSearchTest, AChangedTileIsReadAgainAndTiesGoToTheRowReadFirst) {
  // Both junctions share one place, so nothing but the reading order decides between them.
  dao::Database db = tile(QStringLiteral("TL100848"));
  junction(db, 20, 460000003, 8.51, 48.5);
  junction(db, 30, 460000004, 8.51, 48.5);
  db.Close();
  std::optional<col_NavPoint> node = SearchNodeData(*server_, rows_, 850000, 4850000, 2500, 46);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->NodeID, 20);

  // The file changes after rows_ has read it. Node 40 lies at half the distance of the others, so
  // it is the answer as soon as the new row is seen.
  db = dao::DBEngine::instance().OpenDatabase(mapFile(QStringLiteral("TL100848.mdb")));
  junction(db, 40, 460000005, 8.505, 48.5);
  db.Close();
  node = SearchNodeData(*server_, rows_, 850000, 4850000, 2500, 46);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->NodeID, 40);
}

TEST_F(RoadNodeSearchTest, ATileWithoutRoutingTableIsAnError) {
  dao::Database db = tile(QStringLiteral("TL100848"));
  // The file itself stays, so the search gets past its check for a missing tile and fails on
  // reading the table.
  db.Execute(QStringLiteral("DROP TABLE NavData"));
  db.Close();
  // An empty optional, unlike the point with NodeID 0 that a missing tile gives.
  EXPECT_FALSE(SearchNodeData(*server_, rows_, 850000, 4850000, 2500, 46));
  EXPECT_TRUE(server_->LastError().startsWith(QStringLiteral("Error by SearchNodeData / "))) << server_->LastError().toStdString();
}

}  // namespace
}  // namespace korvian::mapserver::routing
