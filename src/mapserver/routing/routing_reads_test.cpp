// The readers of the tile tables on fixture tiles: turn restrictions and way geometry.
#include "common/testing/core_application.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/testing/map_folder.h"
#include "mapserver/routing/turn_restriction.h"
#include "mapserver/routing/way_geometry.h"

#include <gtest/gtest.h>

namespace korvian::mapserver::routing {
namespace {

// Each test fills its own tile databases, closes them and then reads them back through server_.
// The constructor ensures the Qt core application exists first.
class RoutingReadsTest : public mapserver::testing::MapFolderTest {
 protected:
  RoutingReadsTest() { korvian::testing::coreApplication(); }

  // The name selects the square degree: the tests put points at longitude 8, latitude 48 into
  // TL100848 and those at longitude 9 into TL100948.
  dao::Database tile(const QString& name) {
    dao::Database db;
    server_->MakeTable(kModeTile, db, mapFile(name + QStringLiteral(".mdb")));
    return db;
  }
  // The flag prescribes picks both the Restriction value and a matching type text. The via node is
  // a double because node numbers can exceed 32 bits.
  static void restriction(dao::Database& db, std::int32_t from, double via, std::int32_t to, bool prescribes) {
    db.Execute(QStringLiteral("INSERT INTO NavRestrictions (RelID, fromWayID, viaID, toWayID, Restriction, RestrictionTyp) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {1, from, via, to, prescribes, prescribes ? QStringLiteral("only_straight_on") : QStringLiteral("no_left_turn")});
  }
  // Points of way 7 at level 5, numbered from first, at (lon, lat) in degrees.
  static void wayPoints(dao::Database& db, int first, const std::vector<std::pair<double, double>>& points) {
    int number = first;
    for (const auto& [lon, lat] : points) {
      // The point number sits in the low digits of TypNr, and degrees are stored as 1/100000
      // degree: 8.5 becomes 850000. A second call with a higher first continues the way in another
      // tile.
      db.Execute(QStringLiteral("INSERT INTO Level_05 (WayID, NodeID, TypNr, Lon, Lat, StreetID) VALUES (?, ?, ?, ?, ?, ?)"),
                 {7, 1000 + number, 430000000 + number, qRound(lon * 100000), qRound(lat * 100000), 1000010000});
      ++number;
    }
  }

  std::unique_ptr<OSMData> server_ = newServer();
};

TEST_F(RoutingReadsTest, RestrictionLookups) {
  dao::Database db = tile(QStringLiteral("TL100848"));
  restriction(db, 1, 100, 2, false);
  restriction(db, 11, 100, 12, true);
  restriction(db, 21, 100, 22, false);
  restriction(db, 21, 100, 23, false);
  // A row without a target way next to one with target 32 makes the question from way 31
  // ambiguous.
  restriction(db, 31, 100, 0, false);
  restriction(db, 31, 100, 32, false);
  restriction(db, 41, 100, 42, false);
  restriction(db, 51, 3000000000.0, 52, false);
  db.Close();

  struct Case {
    std::int32_t from;
    double via;
    std::int32_t to;
    TurnVerdict verdict;
    std::int32_t reported;
  };
  // A target of 0 asks what applies to any way out of the node, and the way found is reported
  // back. Way 11 has a prescribed turn to 12, so 13 is forbidden although no row names it.
  const Case cases[] = {
      {1, 100, 2, TurnVerdict::Forbidden, 2},    {1, 100, 3, TurnVerdict::Free, 3},
      {1, 100, 0, TurnVerdict::Forbidden, 2},    {11, 100, 12, TurnVerdict::Prescribed, 12},
      {11, 100, 13, TurnVerdict::Forbidden, 13}, {11, 100, 0, TurnVerdict::Prescribed, 12},
      {21, 100, 0, TurnVerdict::Forbidden, 22},  {21, 100, 23, TurnVerdict::Forbidden, 23},
      {31, 100, 0, TurnVerdict::Ambiguous, 0},   {44, 100, 42, TurnVerdict::Free, 42},
      {1, 101, 2, TurnVerdict::Free, 2},         {51, 3000000000.0, 52, TurnVerdict::Forbidden, 52},
  };
  for (const Case& c : cases) {
    // The search overwrites its target argument, so each case passes a copy.
    std::int32_t to = c.to;
    EXPECT_EQ(SearchRestriction(*server_, QStringLiteral("TL100848"), c.via, c.from, to), c.verdict) << c.from << " -> " << c.to;
    EXPECT_EQ(to, c.reported) << c.from << " -> " << c.to;
  }
  std::int32_t to = 2;
  EXPECT_EQ(SearchRestriction(*server_, QStringLiteral("TL100849"), 100, 1, to), TurnVerdict::Free) << "no tile";
}

TEST_F(RoutingReadsTest, WayNearTheNorthBorderListsTheTilesBeyondIt) {
  dao::Database db = tile(QStringLiteral("TL100848"));
  wayPoints(db, 1, {{8.5, 48.5}, {8.5, 48.7}, {8.5, 48.9}});
  db.Close();
  const LoadedWay way = LoadWay(*server_, 5, 7, 850000, 4850000, 0);
  // The way stays at longitude 8.5 and ends at 48.9, so the tiles to the north and west are
  // listed, but none to the east or south.
  EXPECT_EQ(way.tiles, (QStringList{"TL100848", "TL100748", "TL100849", "TL100749"}));
  ASSERT_TRUE(way.last);
  EXPECT_EQ(way.last->WayID, 3) << "Modus 0: the number of points";
  EXPECT_EQ(way.points.size(), 3u);
  EXPECT_EQ(way.points.at(1).TypID, 430000000);
}

TEST_F(RoutingReadsTest, TwoPointWayInTheMiddleStillListsItsNeighbours) {
  dao::Database db = tile(QStringLiteral("TL100848"));
  wayPoints(db, 1, {{8.4, 48.4}, {8.5, 48.5}});
  db.Close();
  const LoadedWay way = LoadWay(*server_, 5, 7, 850000, 4850000, 255);
  EXPECT_EQ(way.tiles, (QStringList{"TL100848", "TL100748", "TL100847", "TL100747"}));
  ASSERT_TRUE(way.last);
  EXPECT_EQ(way.last->TypID, 430000002) << "Modus 255 keeps the whole number";
  // 0.1 degree north is about 11.1 km and 0.1 degree east about 7.4 km here, together 13.4 km, cut
  // to 13.
  EXPECT_EQ(way.last->WayID, 13) << "the length in whole km";
}

TEST_F(RoutingReadsTest, WaySplitOverTwoTilesIsJoined) {
  dao::Database west = tile(QStringLiteral("TL100848"));
  wayPoints(west, 1, {{8.5, 48.5}, {8.7, 48.5}, {8.9, 48.5}});
  west.Close();
  dao::Database east = tile(QStringLiteral("TL100948"));
  wayPoints(east, 4, {{9.1, 48.5}, {9.3, 48.5}, {9.5, 48.55}});
  east.Close();
  // The start position lies in the western tile; points 4 to 6 must be found from there.
  const LoadedWay way = LoadWay(*server_, 5, 7, 850000, 4850000, 255);
  ASSERT_EQ(way.points.size(), 6u);
  EXPECT_EQ(way.points.at(4).Lon, 910000);
  // Four steps of 0.2 degree are about 14.75 km each and the last, slanted one 15.8 km; the step
  // from 8.9 to 9.1 is the one across the border.
  EXPECT_NEAR(way.lengthKm, 74.77, 0.1) << "the step across the border counts (without it 60 km)";
}

TEST_F(RoutingReadsTest, GapSearchEnds) {
  dao::Database db = tile(QStringLiteral("TL100848"));
  // The numbering starts at 4, so points 1 to 3 exist nowhere and the search for them has to end
  // by itself.
  wayPoints(db, 4, {{8.4, 48.4}, {8.45, 48.45}, {8.5, 48.5}, {8.55, 48.5}});
  db.Close();
  const LoadedWay way = LoadWay(*server_, 5, 7, 850000, 4850000, 0);
  // The first nine are the start tile and the eight around it. Four rings make a square of 9 by 9,
  // hence the limit of 81.
  ASSERT_GE(way.tiles.size(), 9);
  EXPECT_EQ(way.tiles.mid(0, 9), (QStringList{"TL100848", "TL100948", "TL100748", "TL100849", "TL100847", "TL100949",
                                              "TL100947", "TL100749", "TL100747"}));
  EXPECT_LE(way.tiles.size(), 81) << "no tile beyond the fourth ring";
  EXPECT_EQ(way.points.size(), 4u);
  EXPECT_EQ(way.points.begin()->first, 4);
  ASSERT_TRUE(way.last);
  // This is the count of points read, not the highest point number, which is 7.
  EXPECT_EQ(way.last->WayID, 4);
}

// No tile is created here, so the result must come back empty rather than fail.
TEST_F(RoutingReadsTest, MissingWayReadsNothing) {
  const LoadedWay way = LoadWay(*server_, 5, 7, 850000, 4850000, 0);
  EXPECT_FALSE(way.last);
  EXPECT_TRUE(way.points.empty());
}

}  // namespace
}  // namespace korvian::mapserver::routing
