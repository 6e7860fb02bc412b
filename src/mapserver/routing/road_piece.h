#pragma once

#include "mapserver/core/records/nav_point.h"
#include "mapserver/routing/road_graph.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace korvian::mapserver::routing {

// A piece of road that a snapped point lies on and that leads nowhere: the roads joined to it in
// either direction, roads without access left out, when they are at most maxNodes points of the
// network and the other end of the route (otherNodeId) is not among them. Nothing when the
// point is joined to more roads than that, or to the other end. The point must have been added
// to the graph (RoadGraph::addPoint).
struct RoadPiece {
  std::unordered_set<std::int32_t> ways;
  int nodes = 0;
};
std::optional<RoadPiece> IsolatedPiece(RoadGraph& graph, const col_NavPoint& point, double otherNodeId, int maxNodes = 500);

}  // namespace korvian::mapserver::routing
