#include "mapserver/routing/road_graph.h"

#include "common/tile_name.h"
#include "mapserver/core/osm_data.h"
#include "mapserver/routing/road_type.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace korvian::mapserver::routing {

void RoadGraph::loadAround(double lon, double lat) {
  const int lonIndex = static_cast<int>(std::floor(lon / 100000));
  const int latIndex = static_cast<int>(std::floor(lat / 100000));
  for (int dLon = -1; dLon <= 1; ++dLon) {
    for (int dLat = -1; dLat <= 1; ++dLat) loadTile(TileName(lonIndex + dLon, latIndex + dLat));
  }
}

void RoadGraph::loadTile(const QString& tile) {
  if (tiles_.contains(tile)) return;
  tiles_.insert(tile);
  if (QFileInfo(QDir(server_.mapFolder()).filePath(tile + QStringLiteral(".mdb"))).size() == 0) return;
  TableRecord rows = server_.OpenTableRecord(tile, QStringLiteral("SELECT WayID, NodeID, TypNr, Lon, Lat, StreetID FROM NavData"), 1, 120);
  if (!rows) return;
  try {
    for (; !rows->Eof(); rows->MoveNext()) {
      WayNode node;
      node.wayId = rows->Fields(0).toInt();
      node.nodeId = rows->Fields(1).toDouble();
      node.typNr = static_cast<std::int32_t>(rows->Fields(2).toLongLong());
      node.lon = rows->Fields(3).toDouble();
      node.lat = rows->Fields(4).toDouble();
      node.streetId = rows->Fields(5).toInt();
      add(node);
    }
  } catch (const VbError& error) {
    server_.setLastError(QStringLiteral("Error by Load NavData / ") + error.description() + QStringLiteral(" / ") + tile);
  }
}

void RoadGraph::add(const WayNode& node) {
  auto& wayPoints = ways_[node.wayId];
  if (!wayPoints.emplace(PointNumber(node.typNr), node).second) return;
  nodes_[node.nodeId].push_back(node);
}

void RoadGraph::addPoint(const col_NavPoint& point) {
  loadAround(point.Lon, point.Lat);
  WayNode node;
  node.nodeId = point.NodeID;
  node.lon = point.Lon;
  node.lat = point.Lat;
  node.wayId = point.WayID;
  node.typNr = point.TypID;
  node.streetId = point.StreetID;
  add(node);
}

const std::vector<WayNode>& RoadGraph::waysAt(double nodeId) const {
  static const std::vector<WayNode> kNone;
  const auto found = nodes_.find(nodeId);
  return found == nodes_.end() ? kNone : found->second;
}

std::optional<WayNode> RoadGraph::adjacent(std::int32_t wayId, int pointNumber, int direction) const {
  const auto way = ways_.find(wayId);
  if (way == ways_.end()) return std::nullopt;
  const auto& points = way->second;
  if (direction > 0) {
    const auto next = points.upper_bound(pointNumber);
    if (next == points.end()) return std::nullopt;
    return next->second;
  }
  const auto here = points.lower_bound(pointNumber);
  if (here == points.begin()) return std::nullopt;
  return std::prev(here)->second;
}

}  // namespace korvian::mapserver::routing
