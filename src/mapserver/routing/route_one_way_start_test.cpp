// Starts beside a one-way street, on a map of its own: whatever course the vehicle reports
// (against the street, north as a standing receiver may say, along it, none), the route leaves
// the start only the way the street allows; on a two-way street the course still decides.
#include "common/geo/distance.h"
#include "common/testing/core_application.h"
#include "mapserver/cache/testing/country_import.h"
#include "mapserver/routing/testing/route_runner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace korvian::mapserver::routing {
namespace {

// A block: the street from North (47.104) to South (47.100) along 9.500, a loop back through
// the east side (9.504) and a road from its north-east corner to the destination Far (9.510).
// Every road is two-way but the street, which is one-way southwards unless streetTags is empty:
// drawn southwards with oneway "yes", or northwards with oneway "-1".
enum class Street { TwoWay, OneWayAlongItsPoints, OneWayAgainstItsPoints };

QByteArray Block(Street street) {
  const QByteArray points = street == Street::OneWayAgainstItsPoints ? R"(<nd ref="2"/><nd ref="1"/>)" : R"(<nd ref="1"/><nd ref="2"/>)";
  const QByteArray oneWay = street == Street::TwoWay                 ? QByteArray()
                            : street == Street::OneWayAlongItsPoints ? QByteArray(R"(<tag k="oneway" v="yes"/>)")
                                                                     : QByteArray(R"(<tag k="oneway" v="-1"/>)");
  return QByteArrayLiteral(R"(<osm>
 <node id="1" lat="47.104" lon="9.500"/><node id="2" lat="47.100" lon="9.500"/>
 <node id="3" lat="47.100" lon="9.504"/><node id="4" lat="47.104" lon="9.504"/>
 <node id="5" lat="47.104" lon="9.510"/>
 <node id="9" lat="47.106" lon="9.502"><tag k="place" v="village"/><tag k="name" v="Blockdorf"/></node>
 <way id="10">)") +
         points + QByteArrayLiteral(R"(<tag k="highway" v="residential"/><tag k="name" v="Kirchgasse"/>)") + oneWay +
         QByteArrayLiteral(R"(</way>
 <way id="11"><nd ref="2"/><nd ref="3"/><nd ref="4"/><nd ref="1"/><tag k="highway" v="residential"/><tag k="name" v="Ringstrasse"/></way>
 <way id="12"><nd ref="4"/><nd ref="5"/><tag k="highway" v="residential"/><tag k="name" v="Bergweg"/></way>
</osm>)");
}

struct LonLat {
  double lon;  // 1/100000 degree
  double lat;
};

constexpr LonLat kNorth{950000, 4710400};
constexpr LonLat kSouth{950000, 4710000};
constexpr LonLat kFar{951000, 4710400};
// 10 m east of the middle of the street.
constexpr LonLat kVehicle{950013, 4710200};

double MetresBetween(const LonLat& a, const LonLat& b) {
  return 1000 * SystemAPI::Entfernung(a.lat / 100000, a.lon / 100000, b.lat / 100000, b.lon / 100000);
}

// The points of the route in Nav, in driving order.
std::vector<LonLat> RouteOf(const QString& aktDir) {
  std::vector<LonLat> points;
  dao::Database cache =
      dao::DBEngine::instance().Workspaces(0).OpenDatabase(QDir(aktDir).filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")), false, true);
  dao::Recordset rows =
      cache.OpenRecordset(QStringLiteral("SELECT Lon, Lat FROM Nav WHERE Status=1 OR Status=2 ORDER BY Number"), dao::dbOpenForwardOnly);
  for (; !rows.Eof(); rows.MoveNext()) points.push_back({rows.Fields(0).toDouble(), rows.Fields(1).toDouble()});
  rows.Close();
  cache.Close();
  return points;
}

// Which end of the street the route reaches first: 'N', 'S', or '-' when neither.
char FirstEndReached(const std::vector<LonLat>& route) {
  for (const LonLat& point : route) {
    if (MetresBetween(point, kNorth) < 3) return 'N';
    if (MetresBetween(point, kSouth) < 3) return 'S';
  }
  return '-';
}

class OneWayStartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { korvian::testing::coreApplication(); }

  // The folder with the block imported.
  QString importBlock(Street street) {
    const QString aktDir = dir_.filePath(QStringLiteral("block%1").arg(static_cast<int>(street)));
    const QString osm = aktDir + QStringLiteral(".osm");
    QFile file(osm);
    if (!file.open(QIODevice::WriteOnly) || file.write(Block(street)) < 0) return {};
    file.close();
    const QString error = mapserver::testing::ImportCountry(aktDir, osm);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return aktDir;
  }

  // The end of the street the route from the vehicle to Far reaches first.
  static char FirstEndFrom(OSMData& server, const QString& aktDir, int course) {
    const testing::RouteEvents events = testing::RunRoute(server, static_cast<qint32>(kVehicle.lon), static_cast<qint32>(kVehicle.lat),
                                                          static_cast<qint32>(kFar.lon), static_cast<qint32>(kFar.lat), course);
    if (events.last() != 3) return '?';
    return FirstEndReached(RouteOf(aktDir));
  }

  QTemporaryDir dir_;
};

TEST_F(OneWayStartTest, TheRouteLeavesTheStartOnlyTheWayTheStreetAllows) {
  for (const Street street : {Street::OneWayAlongItsPoints, Street::OneWayAgainstItsPoints}) {
    const char* drawn = street == Street::OneWayAlongItsPoints ? "drawn southwards" : "drawn northwards";
    const QString oneWay = importBlock(street);
    ASSERT_FALSE(oneWay.isEmpty());
    std::unique_ptr<OSMData> server = testing::NewRouteServer(oneWay);
    const struct {
      const char* what;
      int course;
    } courses[] = {{"against the street", 0}, {"north-east", 30}, {"north-west", 330}, {"along it", 180}, {"east", 90}, {"none", kKeinKurs}};
    for (const auto& [what, course] : courses) {
      // The way to the north end against the street would be the shortest.
      EXPECT_EQ(FirstEndFrom(*server, oneWay, course), 'S') << drawn << ", course " << what << " (" << course << ")";
    }
  }
}

TEST_F(OneWayStartTest, OnATwoWayStreetTheCourseDecides) {
  const QString twoWay = importBlock(Street::TwoWay);
  ASSERT_FALSE(twoWay.isEmpty());
  std::unique_ptr<OSMData> server = testing::NewRouteServer(twoWay);
  EXPECT_EQ(FirstEndFrom(*server, twoWay, 0), 'N') << "towards the course";
  EXPECT_EQ(FirstEndFrom(*server, twoWay, 180), 'S') << "a course away from the destination still decides";
}

}  // namespace
}  // namespace korvian::mapserver::routing
