#include "mapserver/routing/road_snap.h"

#include "common/geo/distance.h"
#include "common/geo/map_geometry.h"
#include "common/geo/map_names.h"
#include "common/geo/tile_name.h"
#include "mapserver/core/jobs/server_helpers.h"
#include "mapserver/core/object/osm_data.h"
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

  col_NavPoint run(std::optional<SnapSection>* section) {
    const bool road = kind_ != SnapKind::Place;
    for (const Tile& tile : TilesOfBox(lon_, lat_, road ? kRoadBox : kPlaceBox)) {
      if (!rows_.open(tile.lon, tile.lat)) continue;
      for (int level = road ? 15 : 14; level >= 1; --level) readLevel(tile, level, road);
    }
    if (road) nameStreet();
    if (section) *section = takenSection();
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
    const TileRow* onSection = nullptr;
    if (segmentStart) {
      const double section = SystemAPI::GiveSegDistance(
          static_cast<float>(lon_ / 100000.0), static_cast<float>(lat_ / 100000.0), static_cast<float>(segmentStart->lon / 100000.0),
          static_cast<float>(segmentStart->lat / 100000.0), static_cast<float>(row.lon / 100000.0), static_cast<float>(row.lat / 100000.0));
      if (section < d) {
        d = section;
        onSection = segmentStart;
      }
    }
    // The course decides only between the directions a road allows: none on a one-way road.
    if (kind_ == SnapKind::Start && course_ != kKeinKurs && !OneWay(FlagDigit(row.typ))) {
      double diff = std::fabs(SystemAPI::GiveAngle(static_cast<float>(lon_), static_cast<float>(lat_), static_cast<float>(row.lon),
                                                   static_cast<float>(row.lat)) - course_);
      if (diff > 180) diff = 360 - diff;
      if (diff > 100) d += 1;
    }
    if (d < best_) {
      takeRow(row, level, d);
      result_.WayID = row.wayId;
      if (onSection) sectionStart_ = *onSection;
    }
  }

  // The section of the road point taken, when it was measured to one: the position's foot on it
  // in the plane (longitude scaled to the latitude), its share of the section's length to either
  // end.
  std::optional<SnapSection> takenSection() const {
    if (!sectionStart_ || result_.NodeID == 0) return std::nullopt;
    const TileRow& a = *sectionStart_;
    const double scale = std::cos(lat_ / 100000.0 * std::numbers::pi / 180);
    const double abLon = (result_.Lon - a.lon) * scale;
    const double abLat = result_.Lat - a.lat;
    const double length = abLon * abLon + abLat * abLat;
    const double t = length > 0 ? std::clamp(((lon_ - a.lon) * scale * abLon + (lat_ - a.lat) * abLat) / length, 0.0, 1.0) : 0.0;
    const double km = Km(a.lat, a.lon, result_.Lat, result_.Lon);
    SnapSection section;
    section.before.Lon = static_cast<float>(a.lon);
    section.before.Lat = static_cast<float>(a.lat);
    section.before.NodeID = a.nodeId;
    section.before.Level = result_.Level;
    section.before.TypID = a.typ;
    section.before.WayID = a.wayId;
    section.before.StreetID = a.streetId;
    section.before.Strasse = result_.Strasse;
    section.kmToBefore = t * km;
    section.kmToSnapped = (1 - t) * km;
    return section;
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
    sectionStart_.reset();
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
  std::optional<TileRow> sectionStart_;  // the section's earlier point, when the row taken was measured to it
};

}  // namespace

col_NavPoint SearchNextNode(OSMData& server, TileRows& rows, std::int32_t lon, std::int32_t lat, SnapKind kind, int course,
                            const std::unordered_set<std::int32_t>& leaveOut, std::optional<SnapSection>* section) {
  return Snapper(server, rows, lon, lat, kind, course, leaveOut).run(section);
}

}  // namespace korvian::mapserver::routing
