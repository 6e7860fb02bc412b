#pragma once

#include "mapserver/core/records/nav_point.h"
#include "mapserver/routing/nav_row.h"

#include <cstdint>
#include <vector>

namespace korvian::mapserver {
class OSMData;
}

namespace korvian::mapserver::routing {

class TileRows;
class WayShapes;

// The point numbers of the shape points between two route points on one way: from the number
// of the point before (excluded) to the number of the point reached (included), in driving
// order. Empty when the two are neighbours or lie on different numbering (more than 10000 apart).
std::vector<int> ShapePointNumbers(std::int32_t parentTypNr, std::int32_t typNr);

// The rows of the route table for a path found (start node first): the requested start, the
// shape points of the ways between the routing nodes, the routing nodes, and the requested
// destination (in place of the end node when that lies within 0.1 km of the last section), with
// segment lengths and times, street names and the instructions of the manoeuvre evaluation.
// Shape points come from the tiles' road points, else from the way read whole.
struct RouteRows {
  std::vector<NavRow> rows;
  double hours = 0;
  double km = 0;
  QString street;  // raw name of the end node's street
};
RouteRows BuildRouteRows(TileRows& tileRows, WayShapes& shapes, const std::vector<col_NavPoint>& path,
                         const col_NavPoint& startOrig, const col_NavPoint& endOrig);

// What a write of Nav replaces: the whole table, the route only (the rows numbered below 100000;
// the rows of the nodes a search met in debug mode stay), or nothing (the rows are added).
enum class NavWrite { Replace, ReplaceRoute, Append };

// Writes the rows into Nav of the display cache in one transaction, so that a reader sees the
// old route or the new one. False when the cache cannot be opened or written (LastError says why).
bool WriteRouteTable(OSMData& server, const std::vector<NavRow>& rows, NavWrite write = NavWrite::Replace);

}  // namespace korvian::mapserver::routing
