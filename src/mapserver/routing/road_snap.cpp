#include "mapserver/routing/road_snap.h"

#include "common/distance.h"
#include "common/map_geometry.h"
#include "common/map_names.h"
#include "common/tile_name.h"
#include "mapserver/core/osm_data.h"
#include "mapserver/core/server_helpers.h"
#include "mapserver/routing/grid_key.h"
#include "mapserver/routing/road_type.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvian::mapserver::routing {
namespace {

constexpr int kRowBudget = 5000;
constexpr int kRoadBox = 1250;
constexpr int kPlaceBox = 5000;
// Less than the km of a degree of latitude (111.3), so that plane estimates stay below the
// great-circle distances.
constexpr double kKmPerDegreeBelow = 100;

struct Tile {
  std::int32_t lon;
  std::int32_t lat;
  bool operator==(const Tile&) const = default;
};

// The tiles whose cells the box around the position touches, the position's own first.
std::vector<Tile> TilesOfBox(std::int32_t lon, std::int32_t lat, int half) {
  std::vector<Tile> tiles{{TileIndex(lon), TileIndex(lat)}};
  for (std::int32_t lonIndex = TileIndex(lon - half); lonIndex <= TileIndex(lon + half); ++lonIndex) {
    for (std::int32_t latIndex = TileIndex(lat - half); latIndex <= TileIndex(lat + half); ++latIndex) {
      const Tile tile{lonIndex, latIndex};
      if (std::find(tiles.begin(), tiles.end(), tile) == tiles.end()) tiles.push_back(tile);
    }
  }
  return tiles;
}

double Km(double lat1, double lon1, double lat2, double lon2) {
  return SystemAPI::Entfernung(lat1 / 100000, lon1 / 100000, lat2 / 100000, lon2 / 100000);
}

class Snapper {
 public:
  Snapper(OSMData& server, TileRows& rows, std::int32_t lon, std::int32_t lat, SnapKind kind, int course,
          const std::unordered_set<std::int32_t>& leaveOut)
      : server_(server), rows_(rows), lon_(lon), lat_(lat), kind_(kind), course_(course), leaveOut_(leaveOut) {}

  col_NavPoint run() {
    const bool road = kind_ != SnapKind::Place;
    for (const Tile& tile : TilesOfBox(lon_, lat_, road ? kRoadBox : kPlaceBox)) {
      if (!rows_.open(tile.lon, tile.lat)) continue;
      for (int level = road ? 15 : 14; level >= 1; --level) readLevel(tile, level, road);
    }
    if (road) nameStreet();
    return result_;
  }

 private:
  void readLevel(const Tile& tile, int level, bool road) {
    server_.setStopCache(true);
    WaitLoop(server_.SystemMode());
    const int half = road ? kRoadBox : kPlaceBox;
    const std::vector<const TileRow*>& rows = rows_.inBox(tile.lon, tile.lat, road ? TileRows::Kind::Roads : TileRows::Kind::Places, level,
                                                          lon_ - half, lat_ - half, lon_ + half, lat_ + half);
    previous_ = nullptr;
    for (const TileRow* row : rows) {
      if (++counter_ > kRowBudget + 1) break;
      if (road) {
        roadRow(*row, level);
      } else {
        placeRow(*row, tile, level);
      }
    }
  }

  void roadRow(const TileRow& row, int level) {
    const TileRow* segmentStart =
        previous_ && row.wayId == previous_->wayId && std::abs(row.typ - previous_->typ) == 1 ? previous_ : nullptr;
    previous_ = &row;
    // A row is measured only when it could be taken.
    if (!IsSnapTarget(row.typ) || leaveOut_.count(row.wayId) || !(nearestPossibleKm(row, segmentStart) < best_)) return;
    double d = Km(row.lat, row.lon, lat_, lon_);
    if (segmentStart) {
      const double section = SystemAPI::GiveSegDistance(
          static_cast<float>(lon_ / 100000.0), static_cast<float>(lat_ / 100000.0), static_cast<float>(segmentStart->lon / 100000.0),
          static_cast<float>(segmentStart->lat / 100000.0), static_cast<float>(row.lon / 100000.0), static_cast<float>(row.lat / 100000.0));
      d = std::min(d, section);
    }
    if (kind_ == SnapKind::Start && course_ != kKeinKurs) {
      double diff = std::fabs(SystemAPI::GiveAngle(static_cast<float>(lon_), static_cast<float>(lat_), static_cast<float>(row.lon),
                                                   static_cast<float>(row.lat)) - course_);
      if (diff > 180) diff = 360 - diff;
      if (diff > 100) d += 1;
    }
    if (d < best_) {
      takeRow(row, level, d);
      result_.WayID = row.wayId;
    }
  }

  // A lower bound of the distance in km of a row (of the section from segmentStart to it) from
  // the position: the plane distance to the box around both points, well under the great-circle
  // distance at this scale.
  double nearestPossibleKm(const TileRow& row, const TileRow* segmentStart) const {
    const std::int32_t west = segmentStart ? std::min(row.lon, segmentStart->lon) : row.lon;
    const std::int32_t east = segmentStart ? std::max(row.lon, segmentStart->lon) : row.lon;
    const std::int32_t south = segmentStart ? std::min(row.lat, segmentStart->lat) : row.lat;
    const std::int32_t north = segmentStart ? std::max(row.lat, segmentStart->lat) : row.lat;
    const double dLon = std::max({0, west - lon_, lon_ - east}) * lonScale_;
    const double dLat = std::max({0, south - lat_, lat_ - north});
    return std::sqrt(dLon * dLon + dLat * dLat) / 100000 * kKmPerDegreeBelow - 0.005;
  }

  void placeRow(const TileRow& row, const Tile& tile, int level) {
    const double d = Km(row.lat, row.lon, lat_, lon_);
    if (!(d < best_)) return;
    takeRow(row, level, d);
    result_.Strasse = rows_.nameOf(tile.lon, tile.lat, level, row);
  }

  // The row `d` km away becomes the nearest one found.
  void takeRow(const TileRow& row, int level, double d) {
    best_ = d;
    result_ = {};
    result_.Lon = static_cast<float>(row.lon);
    result_.Lat = static_cast<float>(row.lat);
    result_.NodeID = row.nodeId;
    result_.Level = static_cast<std::int16_t>(level);
    result_.TypID = row.typ;
    result_.StreetID = row.streetId;
  }

  void nameStreet() { result_.Strasse = NameShow(rows_.streetName(result_.Lon, result_.Lat, result_.StreetID)); }

  OSMData& server_;
  TileRows& rows_;
  std::int32_t lon_;
  std::int32_t lat_;
  SnapKind kind_;
  int course_;
  const std::unordered_set<std::int32_t>& leaveOut_;
  // The length of a degree of longitude against one of latitude, at the box's edge nearer the pole.
  double lonScale_ = std::cos((std::abs(lat_) + 2 * kRoadBox) / 100000.0 * std::numbers::pi / 180);
  int counter_ = 0;
  double best_ = 100000;
  const TileRow* previous_ = nullptr;
  col_NavPoint result_;
};

}  // namespace

col_NavPoint SearchNextNode(OSMData& server, TileRows& rows, std::int32_t lon, std::int32_t lat, SnapKind kind, int course,
                            const std::unordered_set<std::int32_t>& leaveOut) {
  return Snapper(server, rows, lon, lat, kind, course, leaveOut).run();
}

}  // namespace korvian::mapserver::routing
