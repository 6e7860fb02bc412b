// Routes over a small imported network: roads closed to cars by the more specific access keys,
// and ends whose nearest road is a piece joined to no other.
#include "common/testing/core_application.h"
#include "mapserver/cache/testing/country_import.h"
#include "mapserver/routing/testing/route_runner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iterator>
#include <set>
#include <utility>

namespace korvian::mapserver::routing {
namespace {

// One ladder per case, 0.05 degree apart: a stub from the west to A, the tagged road X from A
// straight to B (1.5 km), the open detour Y over C north of it (about 2.8 km), a stub from B to
// the east. Way ids: 10 x case + 1 stub west, 2 X, 3 Y, 4 stub east.
struct AccessCase {
  const char* tags;  // the extra tags of X, as XML
  bool throughX;
};

const AccessCase kAccessCases[] = {
    {R"(<tag k="motorcar" v="private"/>)", false},
    {R"(<tag k="motorcar" v="no"/>)", false},
    {R"(<tag k="motor_vehicle" v="no"/>)", false},
    {R"(<tag k="vehicle" v="no"/>)", false},
    {R"(<tag k="access" v="private"/>)", false},
    {R"(<tag k="motorcar" v="destination"/>)", false},
    {R"(<tag k="access" v="no"/><tag k="motorcar" v="yes"/>)", true},
    {R"(<tag k="motor_vehicle" v="private"/><tag k="motorcar" v="designated"/>)", true},
    {"", true},
};

constexpr double kWest = 9.48, kA = 9.50, kB = 9.52, kEast = 9.54, kFirstLat = 47.10, kLadderStep = 0.05;

double LadderLat(int index) { return kFirstLat + kLadderStep * index; }

// The isolated pieces lie in a second network east of the ladders: a main road M from P1 to P2
// (3 km, a point every 0.75 km, side roads going south from the inner ones) with a piece I north
// of its west end and a piece J north of its east end, each joined to nothing, nearer to the
// route's ends than M.
constexpr double kP1 = 9.70, kP2 = 9.74, kMainLat = 47.10, kPieceLat = 47.1030;

class XmlNetwork {
 public:
  double node(double lon, double lat) {
    const double id = ++lastNode_;
    nodes_ += QStringLiteral(R"(<node id="%1" lat="%2" lon="%3" version="1"/>)").arg(id).arg(lat, 0, 'f', 5).arg(lon, 0, 'f', 5) +
              u'\n';
    return id;
  }
  void way(int id, std::initializer_list<double> nodes, const QString& tags) {
    QString text = QStringLiteral(R"(<way id="%1" version="1">)").arg(id);
    for (const double node : nodes) text += QStringLiteral(R"(<nd ref="%1"/>)").arg(node);
    ways_ += text + QStringLiteral(R"(<tag k="highway" v="residential"/><tag k="name" v="Road %1"/>)").arg(id) + tags +
             QStringLiteral("</way>\n");
  }
  QByteArray document() const {
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n") + nodes_ + ways_ +
            QStringLiteral("</osm>\n"))
        .toUtf8();
  }

 private:
  double lastNode_ = 0;
  QString nodes_;
  QString ways_;
};

// Destinations among pieces joined to nothing, east of the second network: a road R along
// kRoadLat with spurs north to kSpurLat at kNearLon and kFarLon, and pieces north of the spurs'
// ends, one above the other (0.09 km apart, the first 0.09 km north of the destination, the spur
// 1.05 km south of it): kFewPieces at kNearLon, kManyPieces at kFarLon. At kAloneLon, far from
// any other road, kFewPieces pieces alone.
constexpr double kRoadWest = 9.88, kNearLon = 9.90, kFarLon = 9.94, kRoadEast = 9.96, kAloneLon = 10.05;
constexpr double kRoadLat = 47.085, kSpurLat = 47.0905, kPiecesLat = 47.10, kPieceStep = 0.0008;
constexpr int kFewPieces = 3, kManyPieces = 10;
constexpr int kSpurWays[] = {931, 932};
// The pieces' way ids follow these: kNearPieces + 1 is the nearest piece at kNearLon.
constexpr int kNearPieces = 940, kFarPieces = 950, kAlonePieces = 970;

void AddPieces(XmlNetwork& net, double lon, int count, int firstWay) {
  for (int k = 1; k <= count; ++k) {
    const double lat = kPiecesLat + kPieceStep * k;
    net.way(firstWay + k, {net.node(lon, lat), net.node(lon + 0.002, lat)}, {});
  }
}

void AddIslands(XmlNetwork& net) {
  const double near = net.node(kNearLon, kRoadLat), far = net.node(kFarLon, kRoadLat);
  net.way(930, {net.node(kRoadWest, kRoadLat), near, far, net.node(kRoadEast, kRoadLat)}, {});
  net.way(kSpurWays[0], {near, net.node(kNearLon, kSpurLat)}, {});
  net.way(kSpurWays[1], {far, net.node(kFarLon, kSpurLat)}, {});
  AddPieces(net, kNearLon, kFewPieces, kNearPieces);
  AddPieces(net, kFarLon, kManyPieces, kFarPieces);
  AddPieces(net, kAloneLon, kFewPieces, kAlonePieces);
}

QByteArray NetworkFile() {
  XmlNetwork net;
  for (int i = 0; i < static_cast<int>(std::size(kAccessCases)); ++i) {
    const double lat = LadderLat(i);
    const double west = net.node(kWest, lat), a = net.node(kA, lat), b = net.node(kB, lat), east = net.node(kEast, lat);
    const double c = net.node((kA + kB) / 2, lat + 0.01);
    const int base = 10 * (i + 1);
    net.way(base + 1, {west, a}, {});
    net.way(base + 2, {a, b}, QString::fromUtf8(kAccessCases[i].tags));
    net.way(base + 3, {a, c, b}, {});
    net.way(base + 4, {b, east}, {});
  }
  const double p1 = net.node(kP1, kMainLat), m1 = net.node(kP1 + 0.01, kMainLat), m2 = net.node(kP1 + 0.02, kMainLat),
               m3 = net.node(kP1 + 0.03, kMainLat), p2 = net.node(kP2, kMainLat);
  net.way(901, {p1, m1, m2, m3, p2}, {});
  // Side roads south of M make it a network of its own.
  int sideRoad = 904;
  for (const auto& [lon, m] : {std::pair{kP1 + 0.01, m1}, std::pair{kP1 + 0.02, m2}, std::pair{kP1 + 0.03, m3}}) {
    net.way(sideRoad++, {net.node(lon, kMainLat - 0.005), m}, {});
  }
  net.way(902, {net.node(kP1, kPieceLat), net.node(kP1 + 0.003, kPieceLat)}, {});
  net.way(903, {net.node(kP2 - 0.003, kPieceLat), net.node(kP2, kPieceLat)}, {});
  AddIslands(net);
  return net.document();
}

class RouteRoadsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    korvian::testing::coreApplication();
    folder_ = std::make_unique<QTemporaryDir>();
    const QString osm = folder_->filePath(QStringLiteral("network.osm"));
    QFile file(osm);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(NetworkFile());
    file.close();
    error_ = mapserver::testing::ImportCountry(folder_->filePath(QStringLiteral("program")), osm);
  }
  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(error_.isEmpty()) << error_.toStdString();
    server_ = testing::NewRouteServer(folder_->filePath(QStringLiteral("program")));
  }

  // The ways of the route rows of Nav after a route between two positions (degrees); the last
  // event's code in `code`.
  std::set<int> route(double fromLon, double fromLat, double toLon, double toLat, int& code) {
    const testing::RouteEvents events = testing::RunRoute(*server_, qRound(fromLon * 100000), qRound(fromLat * 100000),
                                                          qRound(toLon * 100000), qRound(toLat * 100000));
    events_ = events;
    code = events.last();
    std::set<int> ways;
    if (code != 3) return ways;
    dao::Database cache = dao::DBEngine::instance().Workspaces(0).OpenDatabase(
        folder_->filePath(QStringLiteral("program/Maps/OSM/OSMCache.tmp")), false, true);
    dao::Recordset nav =
        cache.OpenRecordset(QStringLiteral("SELECT WayID FROM Nav WHERE Status=1"), dao::dbOpenForwardOnly);
    for (; !nav.Eof(); nav.MoveNext()) ways.insert(nav.Fields(0).toInt());
    nav.Close();
    cache.Close();
    return ways;
  }

  static inline std::unique_ptr<QTemporaryDir> folder_;
  static inline QString error_;
  std::unique_ptr<OSMData> server_;
  testing::RouteEvents events_;  // of the last route
};

TEST_F(RouteRoadsTest, RoadsClosedToCarsAreNotDriven) {
  for (int i = 0; i < static_cast<int>(std::size(kAccessCases)); ++i) {
    const AccessCase& c = kAccessCases[i];
    const double lat = LadderLat(i);
    int code = 0;
    const std::set<int> ways = route(kWest + 0.005, lat, kEast - 0.005, lat, code);
    ASSERT_EQ(code, 3) << c.tags;
    const int base = 10 * (i + 1);
    EXPECT_EQ(ways.count(base + 2), c.throughX ? 1u : 0u) << c.tags;
    EXPECT_EQ(ways.count(base + 3), c.throughX ? 0u : 1u) << c.tags;
  }
}

TEST_F(RouteRoadsTest, AnEndOnAPieceJoinedToNoOtherRoadTakesTheNextRoad) {
  struct Case {
    const char* what;
    double fromLon, fromLat, toLon, toLat;
  };
  // Each isolated piece is 0.02 km from its end, the main road 0.3 km. A destination is snapped
  // anew only when it differs from the one before, so each case has its own.
  const Case cases[] = {
      {"start beside a piece", kP1 + 0.001, kPieceLat - 0.0002, kP2 - 0.002, kMainLat},
      {"destination beside a piece", kP1 + 0.002, kMainLat, kP2 - 0.001, kPieceLat - 0.0002},
      {"both beside pieces", kP1 + 0.001, kPieceLat - 0.0002, kP2 - 0.0015, kPieceLat - 0.0002},
  };
  for (const Case& c : cases) {
    int code = 0;
    const std::set<int> ways = route(c.fromLon, c.fromLat, c.toLon, c.toLat, code);
    EXPECT_EQ(code, 3) << c.what;
    EXPECT_EQ(ways.count(901), 1u) << c.what;
  }
}

TEST_F(RouteRoadsTest, AnEndAmongPiecesJoinedToNoOtherRoadTakesTheNearestRoadThatLeadsOn) {
  int code = 0;
  const std::set<int> ways = route(kRoadWest + 0.005, kRoadLat, kNearLon + 0.001, kPiecesLat, code);
  ASSERT_EQ(code, 3);
  EXPECT_EQ(ways.count(kSpurWays[0]), 1u);
  for (int k = 1; k <= kFewPieces; ++k) EXPECT_EQ(ways.count(kNearPieces + k), 0u) << "piece " << k;
}

TEST_F(RouteRoadsTest, AnUnreachableDestinationFailsWithTheSearchError) {
  struct Case {
    const char* what;
    double toLon;
  };
  const Case cases[] = {
      {"pieces with no other road near", kAloneLon + 0.001},
      // Pieces are left out up to a bound, so that a destination in a maze of them fails soon.
      {"more pieces than are left out before the next road", kFarLon + 0.001},
  };
  for (const Case& c : cases) {
    int code = 0;
    route(kRoadWest + 0.005, kRoadLat, c.toLon, kPiecesLat, code);
    EXPECT_EQ(code, 5) << c.what;
    EXPECT_TRUE(events_.events.contains({1, QStringLiteral("#1 - Error by search way")})) << c.what;
  }
}

}  // namespace
}  // namespace korvian::mapserver::routing
