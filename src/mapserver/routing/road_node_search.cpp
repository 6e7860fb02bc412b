#include "mapserver/routing/road_node_search.h"

#include "common/files/file_functions.h"
#include "common/geo/distance.h"
#include "common/geo/tile_name.h"
#include "mapserver/core/object/osm_data.h"

#include <QDir>

#include <cmath>

namespace korvian::mapserver::routing {
namespace {

constexpr int kMostRows = 2501;
constexpr std::int64_t kClassStep = 10000000;

// The position's tile first, then the others that the square reaches into.
QStringList TilesOfBox(std::int32_t lon, std::int32_t lat, std::int32_t delta) {
  const QString own = TileNameAt(lon, lat);
  QStringList tiles{own};
  for (const QString& tile : GiveTileList(lon - delta, lat + delta, lon + delta, lat - delta)) {
    if (!tile.isEmpty() && !tiles.contains(tile)) tiles.append(tile);
  }
  return tiles;
}

}  // namespace

std::optional<col_NavPoint> SearchNodeData(OSMData& server, std::int32_t lon, std::int32_t lat, std::int32_t delta,
                                           int roadClass) {
  col_NavPoint nearest;
  double nearestKm = 100000;
  QString nearestTile;
  int examined = 0;
  const QString query =
      QStringLiteral("SELECT Lon, Lat, NodeID, TypNr, StreetID, WayID FROM NavData WHERE (TypNr>%1 AND TypNr<%2) AND "
                     "(Lon Between %3 and %4) and (Lat Between %5 and %6)")
          .arg(roadClass * kClassStep)
          .arg((roadClass + 1) * kClassStep)
          .arg(static_cast<std::int64_t>(lon) - delta)
          .arg(static_cast<std::int64_t>(lon) + delta)
          .arg(static_cast<std::int64_t>(lat) - delta)
          .arg(static_cast<std::int64_t>(lat) + delta);
  for (const QString& tile : TilesOfBox(lon, lat, delta)) {
    if (examined >= kMostRows) break;
    if (!DateiExistiert(QDir(server.mapFolder()).filePath(tile + QStringLiteral(".mdb")))) continue;
    try {
      TableRecord rows = server.OpenTableRecord(tile, query, 1, 120);
      if (!rows) throw VbError(91, server.LastError());
      for (; !rows->Eof() && examined < kMostRows; rows->MoveNext(), ++examined) {
        const double rowLon = rows->Fields(0).toDouble();
        const double rowLat = rows->Fields(1).toDouble();
        const double km = SystemAPI::Entfernung(rowLat / 100000, rowLon / 100000, lat / 100000.0, lon / 100000.0);
        if (!(km < nearestKm)) continue;
        nearestKm = km;
        nearestTile = tile;
        nearest.Lon = static_cast<float>(rowLon);
        nearest.Lat = static_cast<float>(rowLat);
        nearest.NodeID = rows->Fields(2).toDouble();
        nearest.TypID = static_cast<std::int32_t>(rows->Fields(3).toLongLong());
        nearest.StreetID = static_cast<std::int32_t>(rows->Fields(4).toLongLong());
        nearest.WayID = static_cast<std::int32_t>(rows->Fields(5).toLongLong());
        nearest.EntfLuftStart = static_cast<float>(km);
      }
    } catch (const VbError& error) {
      server.setLastError(QStringLiteral("Error by SearchNodeData / ") + error.description());
      return std::nullopt;
    }
  }
  if (nearest.NodeID != 0) {
    col_WayID street;
    server.LoadStreetID(nearest.StreetID, nearestTile, street);
    nearest.Strasse = street.Name;
  }
  return nearest;
}

col_NavPoint ApproachTarget(OSMData& server, const col_NavPoint& start, double airKm) {
  constexpr int kMotorwayLink = 42;
  constexpr int kPrimary = 46;
  const auto lon = static_cast<std::int32_t>(std::nearbyint(start.Lon));
  const auto lat = static_cast<std::int32_t>(std::nearbyint(start.Lat));
  const auto box = [airKm](double perKm) { return static_cast<std::int32_t>(std::nearbyint(airKm * perKm)); };
  if (airKm > 10) {
    const std::optional<col_NavPoint> link = SearchNodeData(server, lon, lat, box(250), kMotorwayLink);
    if (link && link->NodeID > 0) return *link;
  }
  return SearchNodeData(server, lon, lat, box(200), kPrimary).value_or(col_NavPoint{});
}

}  // namespace korvian::mapserver::routing
