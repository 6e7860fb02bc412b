#include "mapserver/routing/road_snap.h"

#include "common/distance.h"
#include "common/map_geometry.h"
#include "common/map_names.h"
#include "common/tile_name.h"
#include "mapserver/core/osm_data.h"
#include "mapserver/core/server_helpers.h"
#include "mapserver/routing/road_type.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace korvian::mapserver::routing {
namespace {

constexpr int kRowBudget = 5000;
constexpr int kRoadBox = 1250;
constexpr int kPlaceBox = 5000;

// The tiles whose cells the box around the position touches, the position's own first.
QStringList TilesOfBox(std::int32_t lon, std::int32_t lat, int half) {
  const auto index = [](double value) { return static_cast<int>(std::floor(value / 100000)); };
  QStringList tiles{TileNameAt(lon, lat)};
  for (int lonIndex = index(lon - half); lonIndex <= index(lon + half); ++lonIndex) {
    for (int latIndex = index(lat - half); latIndex <= index(lat + half); ++latIndex) {
      const QString tile = TileName(lonIndex, latIndex);
      if (!tiles.contains(tile)) tiles.append(tile);
    }
  }
  return tiles;
}

double Km(double lat1, double lon1, double lat2, double lon2) {
  return SystemAPI::Entfernung(lat1 / 100000, lon1 / 100000, lat2 / 100000, lon2 / 100000);
}

struct RoadRow {
  double lon = 0;
  double lat = 0;
  std::int32_t typNr = 0;
  std::int32_t wayId = 0;
};

class Snapper {
 public:
  Snapper(OSMData& server, std::int32_t lon, std::int32_t lat, SnapKind kind, int course)
      : server_(server), lon_(lon), lat_(lat), kind_(kind), course_(course) {}

  col_NavPoint run() {
    const bool road = kind_ != SnapKind::Place;
    for (const QString& tile : TilesOfBox(lon_, lat_, road ? kRoadBox : kPlaceBox)) {
      if (QFileInfo(QDir(server_.mapFolder()).filePath(tile + QStringLiteral(".mdb"))).size() == 0) continue;
      for (int level = road ? 15 : 14; level >= 1; --level) readLevel(tile, level, road);
    }
    if (road) nameStreet();
    return result_;
  }

 private:
  void readLevel(const QString& tile, int level, bool road) {
    server_.setStopCache(true);
    WaitLoop(server_.SystemMode());
    QCoreApplication::processEvents();
    const int half = road ? kRoadBox : kPlaceBox;
    const QString sql =
        QStringLiteral("SELECT * FROM %1%2 WHERE (Lon Between %3 and %4) and (Lat Between %5 and %6)%7")
            .arg(road ? QStringLiteral("LEVEL_") : QStringLiteral("NODES_"))
            .arg(level, 2, 10, QLatin1Char('0'))
            .arg(lon_ - half).arg(lon_ + half).arg(lat_ - half).arg(lat_ + half)
            .arg(road ? QStringLiteral(" ORDER BY WayID, TypNr") : QString());
    TableRecord rows = server_.OpenTableRecord(tile, sql, 1, 120);
    if (!rows) return;
    previous_ = {};
    try {
      for (; !rows->Eof() && counter_ <= kRowBudget; rows->MoveNext(), ++counter_) {
        if (road) {
          roadRow(*rows, tile, level);
        } else {
          placeRow(*rows, level);
        }
      }
    } catch (const VbError& error) {
      server_.setLastError(QStringLiteral("Error by SearchNextNode / ") + error.description());
    }
  }

  void roadRow(dao::Recordset& row, const QString& tile, int level) {
    RoadRow current{row.Fields(QStringLiteral("Lon")).toDouble(), row.Fields(QStringLiteral("Lat")).toDouble(),
                    static_cast<std::int32_t>(row.Fields(QStringLiteral("TypNr")).toLongLong()),
                    row.Fields(QStringLiteral("WayID")).toInt()};
    if (current.typNr < 350000000 || current.typNr >= 490000000) return;
    double d = Km(current.lat, current.lon, lat_, lon_);
    if (current.wayId == previous_.wayId && std::abs(current.typNr - previous_.typNr) == 1) {
      const double section = SystemAPI::GiveSegDistance(
          static_cast<float>(lon_ / 100000.0), static_cast<float>(lat_ / 100000.0), static_cast<float>(previous_.lon / 100000),
          static_cast<float>(previous_.lat / 100000), static_cast<float>(current.lon / 100000), static_cast<float>(current.lat / 100000));
      d = std::min(d, section);
    }
    if (kind_ == SnapKind::Start) {
      double diff = std::fabs(SystemAPI::GiveAngle(static_cast<float>(lon_), static_cast<float>(lat_),
                                                   static_cast<float>(current.lon), static_cast<float>(current.lat)) - course_);
      if (diff > 180) diff = 360 - diff;
      if (diff > 100) d += 1;
    }
    if (d < best_ && IsSnapTarget(current.typNr)) {
      best_ = d;
      result_ = {};
      result_.Lon = static_cast<float>(current.lon);
      result_.Lat = static_cast<float>(current.lat);
      result_.NodeID = row.Fields(QStringLiteral("NodeID")).toDouble();
      result_.Level = static_cast<std::int16_t>(level);
      result_.TypID = current.typNr;
      result_.StreetID = row.Fields(QStringLiteral("StreetID")).toInt();
      result_.WayID = current.wayId;
      resultTile_ = tile;
    }
    previous_ = current;
  }

  void placeRow(dao::Recordset& row, int level) {
    const auto typId = row.Fields(QStringLiteral("TypID")).toLongLong();
    if (typId <= 1500000000 || typId >= 1900000000) return;
    const double lon = row.Fields(QStringLiteral("Lon")).toDouble();
    const double lat = row.Fields(QStringLiteral("Lat")).toDouble();
    const double d = Km(lat, lon, lat_, lon_);
    if (!(d < best_)) return;
    best_ = d;
    result_ = {};
    result_.Lon = static_cast<float>(lon);
    result_.Lat = static_cast<float>(lat);
    result_.NodeID = row.Fields(QStringLiteral("NodeID")).toDouble();
    result_.Level = static_cast<std::int16_t>(level);
    result_.TypID = static_cast<std::int32_t>(typId);
    result_.StreetID = static_cast<std::int32_t>(std::nearbyint(row.Fields(QStringLiteral("POP")).toDouble()));
    result_.Strasse = row.Fields(QStringLiteral("Name")).toString();
  }

  void nameStreet() {
    col_WayID way;
    server_.LoadStreetID(result_.StreetID, resultTile_, way);
    result_.Strasse = NameShow(way.Name);
  }

  OSMData& server_;
  std::int32_t lon_;
  std::int32_t lat_;
  SnapKind kind_;
  int course_;
  int counter_ = 0;
  double best_ = 100000;
  RoadRow previous_;
  col_NavPoint result_;
  QString resultTile_;
};

}  // namespace

col_NavPoint SearchNextNode(OSMData& server, std::int32_t lon, std::int32_t lat, SnapKind kind, int course) {
  return Snapper(server, lon, lat, kind, course).run();
}

}  // namespace korvian::mapserver::routing
