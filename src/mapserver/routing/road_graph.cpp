/*
 * Keeps the junctions of the tiles read so far in memory and answers which ways meet at a node and
 * which point comes next along a way. Tiles are merged into one network layer, while the snapped
 * points of the running search sit in a second layer that can be dropped alone. Queries look at
 * both layers and combine the results. A search has to begin with beginSearch(), which also
 * compares the file stamps, and positions must be passed to loadAround() before their neighbours
 * are asked for.
 */
#include "mapserver/routing/road_graph.h"

#include "common/geo/tile_name.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/routing/grid_key.h"
#include "mapserver/routing/road_type.h"
#include "mapserver/routing/tile_stamp.h"

namespace korvian::mapserver::routing {

void RoadGraph::loadAround(double lon, double lat) {
  const std::int32_t lonIndex = TileIndex(lon);
  const std::int32_t latIndex = TileIndex(lat);
  // Only the middle tile is marked. Its neighbours are read but not yet surrounded, so a later
  // position in one of them loads the tiles still lacking there.
  if (!surrounded_.insert(GridKey(lonIndex, latIndex)).second) return;
  for (int dLon = -1; dLon <= 1; ++dLon) {
    for (int dLat = -1; dLat <= 1; ++dLat) loadTile(TileName(lonIndex + dLon, latIndex + dLat));
  }
}

QString RoadGraph::stampOf(const QString& tile) const { return TileStamp(server_.mapFolder(), tile); }

// One changed stamp drops the whole network, because the merged nodes do not record which tile
// they came from. A missing file has an empty stamp, so its later appearance counts as a change
// too.
bool RoadGraph::beginSearch() {
  points_ = {};
  for (auto tile = tiles_.cbegin(); tile != tiles_.cend(); ++tile) {
    if (stampOf(tile.key()) != tile.value()) {
      tiles_.clear();
      surrounded_.clear();
      network_ = {};
      return true;
    }
  }
  return false;
}

void RoadGraph::loadTile(const QString& tile) {
  if (tiles_.contains(tile)) return;
  const QString stamp = stampOf(tile);
  // Recorded before reading, even for a missing or failing tile, so it isn't tried again until its
  // stamp changes. A file changed during the read is also noticed by the next search.
  tiles_.insert(tile, stamp);
  if (stamp.isEmpty()) return;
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
      network_.add(node);
    }
  } catch (const VbError& error) {
    // The nodes read before the failure stay in the network.
    server_.setLastError(QStringLiteral("Error by Load NavData / ") + error.description() + QStringLiteral(" / ") + tile);
  }
}

// A point number already present in its way is refused and not added to the node list either. A
// row that occurs in two tiles therefore appears once in waysAt().
bool RoadGraph::Layer::add(const WayNode& node) {
  if (!ways[node.wayId].emplace(PointNumber(node.typNr), node).second) return false;
  nodes[node.nodeId].push_back(node);
  return true;
}

WayNode WayNodeOf(const col_NavPoint& point) {
  WayNode node;
  node.nodeId = point.NodeID;
  node.lon = point.Lon;
  node.lat = point.Lat;
  node.wayId = point.WayID;
  node.typNr = point.TypID;
  node.streetId = point.StreetID;
  return node;
}

void RoadGraph::addPoint(const col_NavPoint& point) {
  // The tiles must be read first, or the test below could miss a junction with the same point
  // number and the point would be held in both layers.
  loadAround(point.Lon, point.Lat);
  const WayNode node = WayNodeOf(point);
  const auto way = network_.ways.find(node.wayId);
  if (way != network_.ways.end() && way->second.count(PointNumber(node.typNr))) return;
  points_.add(node);
}

const std::vector<WayNode>& RoadGraph::waysAt(double nodeId) {
  waysAt_.clear();
  for (const Layer* layer : {&network_, &points_}) {
    const auto found = layer->nodes.find(nodeId);
    if (found != layer->nodes.end()) waysAt_.insert(waysAt_.end(), found->second.begin(), found->second.end());
  }
  return waysAt_;
}

// Each layer offers its closest point strictly beyond the given number, which need not exist
// itself, and the closer of the two wins. With junctions 1, 4 and 9 and a snapped point 6, going
// up from 4 gives 6, not 9, and going down from 9 also gives 6.
std::optional<WayNode> RoadGraph::adjacent(std::int32_t wayId, int pointNumber, int direction) const {
  std::optional<WayNode> nearest;
  for (const Layer* layer : {&network_, &points_}) {
    const auto way = layer->ways.find(wayId);
    if (way == layer->ways.end()) continue;
    const auto& points = way->second;
    std::optional<WayNode> candidate;
    if (direction > 0) {
      const auto next = points.upper_bound(pointNumber);
      if (next != points.end()) candidate = next->second;
    } else {
      const auto here = points.lower_bound(pointNumber);
      if (here != points.begin()) candidate = std::prev(here)->second;
    }
    if (!candidate) continue;
    const int number = PointNumber(candidate->typNr);
    if (!nearest || (direction > 0 ? number < PointNumber(nearest->typNr) : number > PointNumber(nearest->typNr))) nearest = candidate;
  }
  return nearest;
}

}  // namespace korvian::mapserver::routing
