#pragma once

// House numbers of a tile (table Nodes_15): the addresses of nodes and of buildings.

#include "mapserver/import/building_entrances.h"
#include "mapserver/import/import_context.h"
#include "mapserver/import/open_tables.h"

#include <optional>
#include <vector>

namespace korvian::mapserver {

// The house-number row of an address in its tile, the street row found or added (an address
// without a number adds the street only). Faults go to the run's error report.
void SaveHouseNumber(ImportContext& context, OpenTables& tables, dao::Database& tile, const col_IDPoint& address);

// The address of a closed way (a building) as a point at its entrance (a main entrance first) or,
// without one, at the centre of its points, under the way's id made negative (node ids are not).
// Nothing unless the way is closed and has an address.
// points: the way's points with their positions, the first repeated at the end.
std::optional<col_IDPoint> BuildingAddress(const col_WayID& way, const std::vector<col_WayPoint>& points,
                                           const BuildingEntrances& entrances);

}  // namespace korvian::mapserver
