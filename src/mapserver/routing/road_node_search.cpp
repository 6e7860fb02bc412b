/*
 * Finds the junction of a road class nearest to a position by walking the rows of each tile that a
 * square around it touches and keeping the closest so far. One row budget runs across the tiles,
 * and the street name is looked up once, for the winner, in the tile it came from. ApproachTarget
 * builds on this search: it turns an air distance into a square size and tries one class, then
 * another.
 */
#include "mapserver/routing/road_node_search.h"

#include "common/files/file_functions.h"
#include "common/geo/distance.h"
#include "common/geo/tile_name.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/routing/grid_key.h"
#include "mapserver/routing/tile_rows.h"

#include <QDir>

#include <cmath>
#include <vector>

namespace korvian::mapserver::routing {
namespace {

// Counts rows that passed the class and square tests, summed over the tiles of one search, not
// rows read.
constexpr int kMostRows = 2501;
// A type number divided by this gives its class: 460000003 belongs to class 46, whose rows run
// from 460000001 to 469999999.
constexpr std::int64_t kClassStep = 10000000;

struct TileIndices {
  std::int32_t lon;
  std::int32_t lat;
  bool operator==(const TileIndices&) const = default;
};

// The position's tile first, then the others that the square reaches into, west to east and
// south to north.
std::vector<TileIndices> TilesOfBox(std::int32_t lon, std::int32_t lat, std::int32_t delta) {
  // The loops skip this tile so that its rows are not examined twice and do not use up the budget
  // twice.
  const TileIndices own{TileIndex(lon), TileIndex(lat)};
  std::vector<TileIndices> tiles{own};
  for (std::int32_t tileLon = TileIndex(lon - delta); tileLon <= TileIndex(lon + delta); ++tileLon) {
    for (std::int32_t tileLat = TileIndex(lat - delta); tileLat <= TileIndex(lat + delta); ++tileLat) {
      if (TileIndices{tileLon, tileLat} != own) tiles.push_back({tileLon, tileLat});
    }
  }
  return tiles;
}

}  // namespace

std::optional<col_NavPoint> SearchNodeData(OSMData& server, TileRows& tileRows, std::int32_t lon, std::int32_t lat,
                                           std::int32_t delta, int roadClass) {
  col_NavPoint nearest;
  double nearestKm = 100000;
  QString nearestTile;
  int examined = 0;
  const std::int64_t lowestTyp = roadClass * kClassStep;
  const std::int64_t highestTyp = (roadClass + 1) * kClassStep;
  const std::int64_t west = std::int64_t{lon} - delta;
  const std::int64_t east = std::int64_t{lon} + delta;
  const std::int64_t south = std::int64_t{lat} - delta;
  const std::int64_t north = std::int64_t{lat} + delta;
  for (const TileIndices& tile : TilesOfBox(lon, lat, delta)) {
    if (examined >= kMostRows) break;
    const QString name = TileName(tile.lon, tile.lat);
    // A tile without a file is passed over, so a square reaching beyond the stored map is not an
    // error.
    if (!DateiExistiert(QDir(server.mapFolder()).filePath(name + QStringLiteral(".mdb")))) continue;
    QString error;
    const std::vector<TileRow>* rows = tileRows.routingRows(tile.lon, tile.lat, error);
    // A table that cannot be read ends the search even when an earlier tile already gave a
    // candidate.
    if (!rows) {
      server.setLastError(QStringLiteral("Error by SearchNodeData / ") + error);
      return std::nullopt;
    }
    for (const TileRow& row : *rows) {
      if (examined >= kMostRows) break;
      if (row.typ <= lowestTyp || row.typ >= highestTyp || row.lon < west || row.lon > east || row.lat < south ||
          row.lat > north) {
        continue;
      }
      ++examined;
      const double km = SystemAPI::Entfernung(row.lat / 100000.0, row.lon / 100000.0, lat / 100000.0, lon / 100000.0);
      // Strictly nearer is required, so the earlier of two equally distant rows stays.
      if (!(km < nearestKm)) continue;
      nearestKm = km;
      // The street is looked up by tile name after the loop, so the winner's tile has to be
      // remembered with it.
      nearestTile = name;
      nearest.Lon = static_cast<float>(row.lon);
      nearest.Lat = static_cast<float>(row.lat);
      nearest.NodeID = row.nodeId;
      nearest.TypID = row.typ;
      nearest.StreetID = row.streetId;
      nearest.WayID = row.wayId;
      nearest.EntfLuftStart = static_cast<float>(km);
    }
  }
  if (nearest.NodeID != 0) {
    col_WayID street;
    server.LoadStreetID(nearest.StreetID, nearestTile, street);
    nearest.Strasse = street.Name;
  }
  return nearest;
}

col_NavPoint ApproachTarget(OSMData& server, TileRows& tileRows, const col_NavPoint& start, double airKm) {
  constexpr int kMotorwayLink = 42;
  constexpr int kPrimary = 46;
  const auto lon = static_cast<std::int32_t>(std::nearbyint(start.Lon));
  const auto lat = static_cast<std::int32_t>(std::nearbyint(start.Lat));
  // The square grows with the trip: 40 km gives a half side of 10000, or 0.1 degree, for motorway
  // links and 8000 for primary roads.
  const auto box = [airKm](double perKm) { return static_cast<std::int32_t>(std::nearbyint(airKm * perKm)); };
  if (airKm > 10) {
    const std::optional<col_NavPoint> link = SearchNodeData(server, tileRows, lon, lat, box(250), kMotorwayLink);
    // A failed read counts like an empty result here, and the primary roads are tried next.
    if (link && link->NodeID > 0) return *link;
  }
  // A failed read also becomes a point with NodeID 0, so the caller can tell it from an empty
  // square only by the server's last error.
  return SearchNodeData(server, tileRows, lon, lat, box(200), kPrimary).value_or(col_NavPoint{});
}

}  // namespace korvian::mapserver::routing
