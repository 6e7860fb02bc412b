// Routes asked for without a course (a vehicle standing) on the Liechtenstein extract, as its
// roads are drawn and with every two-way road drawn the other way: the route leaves its start
// towards the better end of the road it stands beside, never to one end and back past the
// vehicle; a start on a road point starts there.
#include "common/geo/distance.h"
#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "mapserver/cache/testing/country_import.h"
#include "mapserver/import/testing/osm_elements.h"
#include "mapserver/routing/testing/route_runner.h"
#include "platform/stream/compressed_file_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace korvian::mapserver::routing {
namespace {

const char kLiechtenstein[] = "osm/liechtenstein-2013-08-03.osm.bz2";

bool Unpack(const QString& packed, const QString& plain) {
  CompressedFileReader in;
  QFile out(plain);
  if (!in.open(packed) || !out.open(QIODevice::WriteOnly)) return false;
  QByteArray buffer(1 << 20, '\0');
  for (qint64 n; (n = in.read(buffer.data(), buffer.size())) != 0;) {
    if (n < 0 || out.write(buffer.constData(), n) != n) return false;
  }
  return true;
}

// The extract with every two-way road drawn the other way: the points of each highway without
// a one-way meaning (no oneway or junction tag, no motorway) in reverse order.
bool WriteTwoWayRoadsReversed(const QString& plain, const QString& output) {
  using mapserver::testing::OsmElement;
  mapserver::testing::OsmWriter out;
  if (!out.open(output)) return false;
  const bool read = mapserver::testing::ForEachOsmElement(plain, [&](OsmElement& element) {
    if (element.name == QLatin1String("way")) {
      QString highway;
      bool oneWayMeaning = false;
      std::vector<std::size_t> points;
      for (std::size_t i = 0; i < element.children.size(); ++i) {
        const OsmElement::Child& child = element.children[i];
        if (child.name == QLatin1String("nd")) points.push_back(i);
        if (child.name != QLatin1String("tag")) continue;
        const QString key = OsmElement::valueOf(child.attributes, u"k");
        if (key == QLatin1String("highway")) highway = OsmElement::valueOf(child.attributes, u"v");
        if (key.startsWith(QLatin1String("oneway")) || key == QLatin1String("junction")) oneWayMeaning = true;
      }
      if (!highway.isEmpty() && !highway.startsWith(QLatin1String("motorway")) && !oneWayMeaning) {
        for (std::size_t i = 0, j = points.size(); i + 1 < j--; ++i) {
          std::swap(element.children[points[i]], element.children[points[j]]);
        }
      }
    }
    out.write(element);
  });
  return out.close() && read;
}

struct Point {
  double lon;  // 1/100000 degree
  double lat;
};

double Km(const Point& a, const Point& b) {
  return SystemAPI::Entfernung(a.lat / 100000, a.lon / 100000, b.lat / 100000, b.lon / 100000);
}

// The plane distance in km from p to the segment a-b (longitude scaled to the latitude).
double KmToSegment(const Point& p, const Point& a, const Point& b) {
  const double scale = std::cos(p.lat / 100000 * std::numbers::pi / 180);
  const double ax = (a.lon - p.lon) * scale, ay = a.lat - p.lat;
  const double bx = (b.lon - p.lon) * scale, by = b.lat - p.lat;
  const double dx = bx - ax, dy = by - ay;
  const double length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(ax + t * dx, ay + t * dy) / 100000 * 111.32;
}

// A section between two neighbouring points of a two-way road that a start can be snapped to.
struct Section {
  int wayId;
  Point a;
  Point b;
};

// Every eleventh such section of the map's tiles that is 80 to 300 m long.
std::vector<Section> SampleSections(const QString& mapFolder) {
  std::vector<Section> all;
  for (const QString& name : QDir(mapFolder).entryList({QStringLiteral("TL1*.mdb")})) {
    dao::Database tile = dao::DBEngine::instance().Workspaces(0).OpenDatabase(QDir(mapFolder).filePath(name), false, true);
    for (int level = 1; level <= 15; ++level) {
      const QString table = QStringLiteral("Level_%1").arg(level, 2, 10, QLatin1Char('0'));
      if (!tile.TableDefs().Contains(table)) continue;
      dao::Recordset rows = tile.OpenRecordset(QStringLiteral("SELECT WayID, TypNr, Lon, Lat FROM %1 ORDER BY WayID, TypNr").arg(table),
                                               dao::dbOpenForwardOnly);
      int lastWay = 0;
      qint64 lastTyp = 0;
      Point last{};
      for (; !rows.Eof(); rows.MoveNext()) {
        const int way = rows.Fields(0).toInt();
        const qint64 typ = rows.Fields(1).toLongLong();
        const Point here{rows.Fields(2).toDouble(), rows.Fields(3).toDouble()};
        const bool road = typ >= 370000000 && typ < 470000000 && typ / 1000000 % 10 == 0 && typ / 100000 % 10 <= 8;
        if (road && way == lastWay && typ == lastTyp + 1) {
          const double km = Km(last, here);
          if (km >= 0.08 && km <= 0.3) all.push_back({way, last, here});
        }
        lastWay = way;
        lastTyp = typ;
        last = here;
      }
      rows.Close();
    }
    tile.Close();
  }
  std::vector<Section> sample;
  for (std::size_t i = 0; i < all.size(); i += 11) sample.push_back(all[i]);
  return sample;
}

struct Destination {
  const char* name;
  Point at;
};
const Destination kDestinations[] = {{"Vaduz", {952150, 4713950}},   {"Balzers", {950000, 4706600}},
                                     {"Ruggell", {952550, 4723850}}, {"Triesenberg", {954250, 4711800}},
                                     {"Eschen", {952300, 4721200}},  {"Schaan", {950850, 4716500}}};

// A start, the point on the road where the vehicle stands, and a destination at least 2 km away.
struct Request {
  Point start;
  Point onRoad;
  Point destination;
  QString what;
};

std::vector<Request> RequestsFrom(const std::vector<std::pair<Point, Point>>& starts, const QString& kind) {
  std::vector<Request> requests;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const auto& [start, onRoad] = starts[i];
    for (std::size_t d = 0; d < std::size(kDestinations); ++d) {
      const Destination& to = kDestinations[(i + d) % std::size(kDestinations)];
      if (Km(start, to.at) < 2) continue;
      requests.push_back({start, onRoad, to.at,
                          QStringLiteral("%1 %2,%3 to %4").arg(kind).arg(start.lon, 0, 'f', 0).arg(start.lat, 0, 'f', 0).arg(QLatin1String(to.name))});
      break;
    }
  }
  return requests;
}

// The points of the route in Nav, in driving order.
std::vector<Point> RoutePoints(const QString& aktDir) {
  std::vector<Point> points;
  dao::Database cache =
      dao::DBEngine::instance().Workspaces(0).OpenDatabase(QDir(aktDir).filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")), false, true);
  dao::Recordset rows =
      cache.OpenRecordset(QStringLiteral("SELECT Lon, Lat FROM Nav WHERE Status=1 OR Status=2 ORDER BY Number"), dao::dbOpenForwardOnly);
  for (; !rows.Eof(); rows.MoveNext()) points.push_back({rows.Fields(0).toDouble(), rows.Fields(1).toDouble()});
  rows.Close();
  cache.Close();
  return points;
}

// How far the route drives before it passes the point on the road where the vehicle stands
// again: the km along the route to the first stretch that begins more than 25 m along it and
// comes within 3 m of that point; 0 when none does.
double KmBeforePassingBack(const std::vector<Point>& route, const Point& onRoad) {
  double along = 0;
  for (std::size_t i = 1; i + 1 < route.size(); ++i) {
    along += Km(route[i - 1], route[i]);
    if (along > 0.025 && KmToSegment(onRoad, route[i], route[i + 1]) < 0.003) return along;
  }
  return 0;
}

class StandingStartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    korvian::testing::coreApplication();
    const QString packed = korvian::testing::sharedDataPath(QString::fromLatin1(kLiechtenstein));
    drawn_.import(packed);
    if (!drawn_.folder()) return;
    reversed_ = std::make_unique<QTemporaryDir>();
    const QString plain = reversed_->filePath(QStringLiteral("extract.osm"));
    const QString file = reversed_->filePath(QStringLiteral("reversed.osm"));
    if (!Unpack(packed, plain) || !WriteTwoWayRoadsReversed(plain, file)) {
      reversedError_ = QStringLiteral("the extract with its roads reversed could not be written");
      return;
    }
    QFile::remove(plain);
    reversedError_ = mapserver::testing::ImportCountry(reversed_->filePath(QStringLiteral("map")), file);
  }
  static void TearDownTestSuite() {
    drawn_.release();
    reversed_.reset();
  }

  void SetUp() override {
    if (!drawn_.folder()) KORVIAN_MISSING_SHARED_DATA() << kLiechtenstein;
    ASSERT_TRUE(drawn_.error().isEmpty()) << drawn_.error().toStdString();
    ASSERT_TRUE(reversedError_.isEmpty()) << reversedError_.toStdString();
  }

  // The requests on both maps, without a course; what each route shows.
  template <class Check>
  void routeOnBothMaps(const std::vector<Request>& requests, Check check) {
    for (const QString& folder : {drawn_.folder()->path(), reversed_->filePath(QStringLiteral("map"))}) {
      const bool reversed = folder != drawn_.folder()->path();
      std::unique_ptr<OSMData> server = testing::NewRouteServer(folder);
      for (const Request& request : requests) {
        const std::string what = request.what.toStdString() + (reversed ? ", roads reversed" : ", roads as drawn");
        const testing::RouteEvents events =
            testing::RunRoute(*server, static_cast<qint32>(request.start.lon), static_cast<qint32>(request.start.lat),
                              static_cast<qint32>(request.destination.lon), static_cast<qint32>(request.destination.lat), kKeinKurs);
        ASSERT_EQ(events.last(), 3) << what;
        check(RoutePoints(folder), request.onRoad, what);
      }
    }
  }

  static inline mapserver::testing::SuiteImport drawn_;
  static inline std::unique_ptr<QTemporaryDir> reversed_;
  static inline QString reversedError_;
};

// 10 m beside the middle of a road section, and on road points: the route never drives to one
// end of the section and back past the vehicle, whichever way the road is drawn.
TEST_F(StandingStartTest, TheRouteLeavesTowardsTheBetterEndOfTheRoad) {
  const std::vector<Section> sections = SampleSections(drawn_.folder()->filePath(QStringLiteral("Maps/OSM")));
  ASSERT_GE(sections.size(), 20u);
  std::vector<std::pair<Point, Point>> beside;
  std::vector<std::pair<Point, Point>> onPoints;
  for (const Section& section : sections) {
    const Point middle{(section.a.lon + section.b.lon) / 2, (section.a.lat + section.b.lat) / 2};
    const double scale = std::cos(middle.lat / 100000 * std::numbers::pi / 180);
    const double east = (section.b.lon - section.a.lon) * scale;
    const double north = section.b.lat - section.a.lat;
    const double length = std::hypot(east, north);
    const double units = 0.010 / 111.32 * 100000;  // 10 m
    const Point start{std::round(middle.lon - north / length * units / scale), std::round(middle.lat + east / length * units)};
    beside.emplace_back(start, middle);
    onPoints.emplace_back(section.a, section.a);
  }

  int passingBack = 0;
  const auto check = [&](const std::vector<Point>& route, const Point& onRoad, const std::string& what) {
    const double km = KmBeforePassingBack(route, onRoad);
    passingBack += km > 0;
    EXPECT_EQ(km, 0) << what << ": the route passes the vehicle again after this many km";
  };
  routeOnBothMaps(RequestsFrom(beside, QStringLiteral("beside")), check);
  routeOnBothMaps(RequestsFrom(onPoints, QStringLiteral("on a road point")), check);
  EXPECT_EQ(passingBack, 0);
}

}  // namespace
}  // namespace korvian::mapserver::routing
