#pragma once

#include "mapserver/core/records/nav_point.h"

#include <cstdint>
#include <optional>

namespace korvian::mapserver {
class OSMData;
}

namespace korvian::mapserver::routing {

class TileRows;

// The junction of one road class nearest to a position (SearchNodeData): among the rows of the
// routing tables (NavData) whose TypNr lies strictly between roadClass x 10^7 and
// (roadClass + 1) x 10^7 inside the square of half side delta around (lon, lat), all in 1/100000
// degree, the one nearest by great-circle distance; on equal distances the row read first. The
// position's tile is read first, then the other tiles the square reaches into; at most 2501 rows
// are examined. The node carries Lon, Lat, NodeID, TypID (the row's TypNr), StreetID, WayID,
// EntfLuftStart (km from the position), Level 0 and Strasse (the street's stored name); NodeID 0
// when no row qualifies or no tile is there. Nothing when a tile's table cannot be read
// (LastError "Error by SearchNodeData / ..."). The rows come from tileRows, read once per tile.
std::optional<col_NavPoint> SearchNodeData(OSMData& server, TileRows& tileRows, std::int32_t lon, std::int32_t lat,
                                           std::int32_t delta, int roadClass);

// The junction a search from start over airKm of air distance heads for first: beyond 10 km the
// nearest motorway link within airKm x 250 (1/100000 degree), else, or when there is none, the
// nearest primary road within airKm x 200. NodeID 0: none.
col_NavPoint ApproachTarget(OSMData& server, TileRows& tileRows, const col_NavPoint& start, double airKm);

}  // namespace korvian::mapserver::routing
