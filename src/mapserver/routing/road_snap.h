#pragma once

#include "mapserver/core/client/osm_data_api.h"
#include "mapserver/core/records/nav_point.h"
#include "mapserver/routing/tile_rows.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace korvian::mapserver {
class OSMData;
}

namespace korvian::mapserver::routing {

enum class SnapKind : std::uint8_t {
  Destination = 0,  // the nearest road point or road section
  Place = 1,        // the nearest city, town or village
  Start = 2,        // as Destination, points of two-way roads behind the course count 1 km
                    // farther (none without a course, kKeinKurs)
};

// Where a road snap lies between two points of a way: the way's point before the snapped one,
// and the km from the position's foot on the section between them to either point.
struct SnapSection {
  col_NavPoint before;
  double kmToBefore = 0;
  double kmToSnapped = 0;
};

// Ties a position (1/100000 degree) to the map (SearchNextNode). Roads: the rows of Level_15 down
// to Level_01 within 0.0125 degree, measured to the section between neighbouring points of a
// way; targets are road rows of classes 35 to 48 without the no-access flag. Places: Nodes_14 to
// Nodes_01 within 0.05 degree. The tile of the position is searched, and the neighbouring tiles
// whose border lies within the box. At most 5001 road points or places are examined. NodeID 0:
// nothing found. rows: the tiles' rows read by earlier snaps. course: the vehicle's course in
// degrees (Start only). leaveOut: ways never taken (pieces of road found to lead nowhere).
// section (roads): set to the section the position was measured to when that beat the snapped
// point itself, else emptied; the snapped point is then the section's later point in the way's
// order.
col_NavPoint SearchNextNode(OSMData& server, TileRows& rows, std::int32_t lon, std::int32_t lat, SnapKind kind, int course = 0,
                            const std::unordered_set<std::int32_t>& leaveOut = {}, std::optional<SnapSection>* section = nullptr);

}  // namespace korvian::mapserver::routing
