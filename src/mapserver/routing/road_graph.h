#pragma once

#include "mapserver/core/nav_point.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvian::mapserver {
class OSMData;
}

namespace korvian::mapserver::routing {

// A point of a way in the road network: a junction of the routing table NavData, or a snapped
// start or destination.
struct WayNode {
  double nodeId = 0;
  double lon = 0;
  double lat = 0;
  std::int32_t wayId = 0;
  std::int32_t typNr = 0;  // type number plus the point's number along the way
  std::int32_t streetId = 0;
};

// The junction graph of the routing tables of the tiles, read tile by tile as the search reaches
// them: a node's tile and the eight around it are read before its neighbours are asked for, so
// that ways crossing tile borders join up. The graph lives for one search.
class RoadGraph {
 public:
  explicit RoadGraph(OSMData& server) : server_(server) {}

  // Reads the tiles around a position (1/100000 degree) unless read already.
  void loadAround(double lon, double lat);
  // Adds a snapped road point as a node of its way (nothing when it is a junction already).
  void addPoint(const col_NavPoint& point);
  // The ways through a node: one entry per way row of the node.
  const std::vector<WayNode>& waysAt(double nodeId) const;
  // The next point of the network along a way from a point number: direction +1 towards higher
  // numbers, -1 towards lower.
  std::optional<WayNode> adjacent(std::int32_t wayId, int pointNumber, int direction) const;
  int tilesRead() const { return static_cast<int>(tiles_.size()); }

 private:
  void loadTile(const QString& tile);
  void add(const WayNode& node);

  OSMData& server_;
  QSet<QString> tiles_;
  std::unordered_map<double, std::vector<WayNode>> nodes_;
  std::unordered_map<std::int32_t, std::map<int, WayNode>> ways_;
};

}  // namespace korvian::mapserver::routing
