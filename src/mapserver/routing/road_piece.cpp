/*
 * Walks the road graph breadth first from a snapped point. If the queue runs dry, the roads met
 * are a cut-off piece; meeting the other end or more than maxNodes nodes ends the walk early
 * without a result.
 */
#include "mapserver/routing/road_piece.h"

#include "mapserver/routing/road_type.h"

#include <deque>
#include <unordered_set>

namespace korvian::mapserver::routing {

std::optional<RoadPiece> IsolatedPiece(RoadGraph& graph, const col_NavPoint& point, double otherNodeId, int maxNodes) {
  std::unordered_set<std::int32_t> ways;
  std::unordered_set<double> met{point.NodeID};
  std::deque<WayNode> open{WayNodeOf(point)};
  while (!open.empty()) {
    const WayNode at = open.front();
    open.pop_front();
    // The walk moves away from the start, so the graph is loaded around each node before its ways
    // are asked for.
    graph.loadAround(at.lon, at.lat);
    const std::vector<WayNode> entries = graph.waysAt(at.nodeId);
    for (const WayNode& entry : entries) {
      if (FlagDigit(TypeNumber(entry.typNr)) == kNoAccess) continue;
      ways.insert(entry.wayId);
      for (const int direction : {1, -1}) {
        const std::optional<WayNode> next = graph.adjacent(entry.wayId, PointNumber(entry.typNr), direction);
        // A node is marked when it is found, not when it is taken from the queue, so loops in the
        // network queue it once and the walk ends.
        if (!next || !met.insert(next->nodeId).second) continue;
        // The start counts too: with maxNodes 500 the 501st node gives up.
        if (next->nodeId == otherNodeId || static_cast<int>(met.size()) > maxNodes) return std::nullopt;
        open.push_back(*next);
      }
    }
  }
  return RoadPiece{std::move(ways), static_cast<int>(met.size())};
}

}  // namespace korvian::mapserver::routing
