#pragma once

#include "mapserver/core/nav_point.h"
#include "mapserver/core/osm_data_api.h"
#include "mapserver/routing/tile_rows.h"

#include <cstdint>
#include <unordered_set>

namespace korvian::mapserver {
class OSMData;
}

namespace korvian::mapserver::routing {

enum class SnapKind : std::uint8_t {
  Destination = 0,  // the nearest road point or road section
  Place = 1,        // the nearest city, town or village
  Start = 2,        // as Destination, points behind the course count 1 km farther (none
                    // without a course, kKeinKurs)
};

// Ties a position (1/100000 degree) to the map (SearchNextNode). Roads: the rows of Level_15 down
// to Level_01 within 0.0125 degree, measured to the section between neighbouring points of a
// way; targets are road rows of classes 35 to 48 without the no-access flag. Places: Nodes_14 to
// Nodes_01 within 0.05 degree. The tile of the position is searched, and the neighbouring tiles
// whose border lies within the box. At most 5001 road points or places are examined. NodeID 0:
// nothing found. rows: the tiles' rows read by earlier snaps. course: the vehicle's course in
// degrees (Start only). leaveOut: ways never taken (pieces of road found to lead nowhere).
col_NavPoint SearchNextNode(OSMData& server, TileRows& rows, std::int32_t lon, std::int32_t lat, SnapKind kind, int course = 0,
                            const std::unordered_set<std::int32_t>& leaveOut = {});

}  // namespace korvian::mapserver::routing
