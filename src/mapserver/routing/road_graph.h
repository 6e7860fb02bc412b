#pragma once

#include "mapserver/core/records/nav_point.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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

// The way point of a snapped road point (its way row: WayID, TypID with the point number).
WayNode WayNodeOf(const col_NavPoint& point);

// The junction graph of the routing tables of the tiles, read tile by tile as searches reach
// them: a node's tile and the eight around it are read before its neighbours are asked for, so
// that ways crossing tile borders join up. The tiles read stay for later searches until a tile
// file changes; the snapped points of a search are held apart and dropped with the next search.
class RoadGraph {
 public:
  explicit RoadGraph(OSMData& server) : server_(server) {}

  // Starts a search: drops its points and, when a tile file read before has changed, everything
  // read. True when the tiles were dropped.
  bool beginSearch();
  // Reads the tiles around a position (1/100000 degree) unless read already.
  void loadAround(double lon, double lat);
  // Adds a snapped road point of this search as a node of its way (nothing when it is a junction).
  void addPoint(const col_NavPoint& point);
  // The ways through a node: one entry per way row of the node (valid until the next call).
  const std::vector<WayNode>& waysAt(double nodeId);
  // The next point of the network along a way from a point number: direction +1 towards higher
  // numbers, -1 towards lower.
  std::optional<WayNode> adjacent(std::int32_t wayId, int pointNumber, int direction) const;
  int tilesRead() const { return static_cast<int>(tiles_.size()); }

 private:
  struct Layer {
    std::unordered_map<double, std::vector<WayNode>> nodes;
    std::unordered_map<std::int32_t, std::map<int, WayNode>> ways;
    bool add(const WayNode& node);
  };
  void loadTile(const QString& tile);
  QString stampOf(const QString& tile) const;

  OSMData& server_;
  QHash<QString, QString> tiles_;  // tile read -> stamp of its file ("" when missing)
  std::unordered_set<std::int64_t> surrounded_;  // tiles whose eight neighbours are read too
  Layer network_;
  Layer points_;  // the snapped points of the running search
  std::vector<WayNode> waysAt_;
};

}  // namespace korvian::mapserver::routing
