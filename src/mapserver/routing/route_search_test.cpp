// The search over a fixture junction graph: the approach junction near the start.
#include "common/testing/core_application.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/testing/map_folder.h"
#include "mapserver/routing/route_search.h"
#include "mapserver/routing/route_table.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace korvian::mapserver::routing {
namespace {

// One NavData row, so a node shared by two ways needs an entry for each: 102 is listed under way 1
// and again under way 2, which is what joins the two roads.
struct Junction {
  double nodeId;
  std::int32_t wayId;
  std::int32_t typNr;
  double lon, lat;  // degrees
};

// A residential way 1 from node 101 over 102 to 103, 7 km on, and a primary road 2 from 102 to 201
// nearby: a search heading for 201 gets there before it meets the destination.
const Junction kNetwork[] = {
    {101, 1, 380000001, 8.50, 48.50}, {102, 1, 380000002, 8.51, 48.50}, {103, 1, 380000003, 8.60, 48.50},
    {102, 2, 460000001, 8.51, 48.50}, {201, 2, 460000002, 8.51, 48.51},
};

class RouteSearchTest : public mapserver::testing::MapFolderTest {
 protected:
  // server_ has its member initialiser run before this body, so it can already create the tile
  // table here. All five rows go into that one tile.
  RouteSearchTest() {
    korvian::testing::coreApplication();
    dao::Database db;
    server_->MakeTable(kModeTile, db, mapFile(QStringLiteral("TL100848.mdb")));
    for (const Junction& j : kNetwork) {
      // Positions are stored as whole 1/100000 degrees, so 8.51 becomes 851000; rounding keeps a
      // product that falls just short from losing a unit.
      db.Execute(QStringLiteral("INSERT INTO NavData (WayID, NodeID, TypNr, Lon, Lat, StreetID) VALUES (?, ?, ?, ?, ?, ?)"),
                 {j.wayId, j.nodeId, j.typNr, qRound(j.lon * 100000), qRound(j.lat * 100000), 0});
    }
    db.Close();
  }

  // Uses the same 1/100000 degree units as the tile rows, so that the start, destination and
  // approach points match the stored positions.
  static col_NavPoint node(const Junction& j) {
    col_NavPoint point;
    point.NodeID = j.nodeId;
    point.WayID = j.wayId;
    point.TypID = j.typNr;
    point.Lon = static_cast<float>(j.lon * 100000);
    point.Lat = static_cast<float>(j.lat * 100000);
    return point;
  }

  // The nodes of the route found from 101 to 103, or nothing; the debug rows of the search.
  std::vector<double> route(const col_NavPoint& approach, std::vector<NavRow>* debugRows = nullptr) {
    // The search keeps references to these four, so they must outlive it. Building them on each
    // call means that no case reads what an earlier one loaded into them.
    RoadGraph graph(*server_);
    TileRows rows(*server_);
    WayShapes shapes(*server_);
    TurnRules rules(*server_);
    SearchOptions options;
    options.approach = approach;
    options.debugRows = debugRows != nullptr;
    RouteSearch search(*server_, graph, rows, shapes, rules, node(kNetwork[0]), node(kNetwork[2]), options);
    // Each step expands a bounded number of nodes, so it is repeated until the state is Found,
    // Exhausted or LimitReached.
    while (search.step() == RouteSearch::State::Running) {
    }
    // Taken before the state is checked, so a search that finds no route still hands over its
    // rows.
    if (debugRows) *debugRows = search.takeDebugRows();
    if (search.state() != RouteSearch::State::Found) return {};
    std::vector<double> nodes;
    for (const col_NavPoint& point : search.path()) nodes.push_back(point.NodeID);
    return nodes;
  }

  // Number and Status of the rows of Nav, in Number order.
  std::vector<std::pair<int, int>> navRows() {
    std::vector<std::pair<int, int>> rows;
    dao::Recordset nav =
        server_->CacheDB().OpenRecordset(QStringLiteral("SELECT Number, Status FROM Nav ORDER BY Number"), dao::dbOpenForwardOnly);
    for (; !nav.Eof(); nav.MoveNext()) rows.emplace_back(nav.Fields(0).toInt(), nav.Fields(1).toInt());
    nav.Close();
    return rows;
  }

  // Created anew for each test, because gtest constructs a fixture object per test.
  std::unique_ptr<OSMData> server_ = newServer();
};

TEST_F(RouteSearchTest, TheApproachJunctionLeavesTheRouteFound) {
  const std::vector<double> direct{101, 102, 103};
  // Has the position of 201 but an id that no row carries, so the search heads that way without
  // ever arriving and must still find the direct route.
  col_NavPoint unreachable = node(kNetwork[4]);
  unreachable.NodeID = 999;
  struct Case {
    const char* what;
    col_NavPoint approach;
  };
  const Case cases[] = {
      {"no approach junction", col_NavPoint{}},
      {"reached, then the nodes set aside are taken back", node(kNetwork[4])},
      {"never reached", unreachable},
      {"the start itself", node(kNetwork[0])},
  };
  for (const Case& c : cases) EXPECT_EQ(route(c.approach), direct) << c.what;
}

TEST_F(RouteSearchTest, InDebugModeTheNodesMetStayBesideTheRoute) {
  std::vector<NavRow> met;
  ASSERT_EQ(route(col_NavPoint{}, &met), (std::vector<double>{101, 102, 103}));
  ASSERT_GE(met.size(), 3u);
  // One digit, a point or comma as the regional separator, and three decimals on both sides:
  // "0,053/0.412" matches, while the -1 of a step that cannot be driven does not.
  static const QRegularExpression costs(QStringLiteral("^\\d[.,]\\d{3}/\\d[.,]\\d{3}$"));
  for (std::size_t i = 0; i < met.size(); ++i) {
    EXPECT_EQ(met[i].Number, 100001 + static_cast<int>(i));
    EXPECT_EQ(met[i].Status, 20);
    ASSERT_TRUE(met[i].Anweisung);
    EXPECT_TRUE(costs.match(*met[i].Anweisung).hasMatch()) << met[i].Anweisung->toStdString();
  }
  // The start itself gets no row; its only neighbour, 102, is the first node met.
  EXPECT_EQ(met.front().NodeID, 102);

  NavRow first;
  first.Number = 1;
  NavRow second;
  second.Number = 2;
  // The cache database has to be open before the route table is written and read back.
  server_->OSMDBCache(true);
  ASSERT_EQ(server_->OSMCacheOpen(), 1);
  ASSERT_TRUE(WriteRouteTable(*server_, {first, second}));
  ASSERT_TRUE(WriteRouteTable(*server_, {met.front()}, NavWrite::Append));
  // Replaces rows 1 and 2 with row 1 but keeps the appended row 100001, whereas the default mode
  // used last clears that one too.
  ASSERT_TRUE(WriteRouteTable(*server_, {first}, NavWrite::ReplaceRoute));
  EXPECT_EQ(navRows(), (std::vector<std::pair<int, int>>{{1, 1}, {100001, 20}}));
  ASSERT_TRUE(WriteRouteTable(*server_, {second}));
  EXPECT_EQ(navRows(), (std::vector<std::pair<int, int>>{{2, 1}}));
}

}  // namespace
}  // namespace korvian::mapserver::routing
