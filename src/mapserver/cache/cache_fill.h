#pragma once

#include "mapserver/cache/cache_context.h"

namespace korvian::mapserver {

// Copies the map objects of box for the levels minLevel to maxLevel (cut to 1..15) from the main
// database (levels up to 6) and the tiles of the box into the display cache: nodes into Nodes,
// way points into Level_NN with one Ways row per named way, the POIs of level 12, and the cities
// of OSMCities.mdb when a tile of the box is missing. Rows the cache holds are skipped; levels
// whose held box (CacheLevelBox) covers the box are not read. Each level of each database is one
// transaction; a stop request (StopCache) rolls back the level under way. Returns the rows added.
double LoadCache(CacheContext& cache, const CacheBox& box, int maxLevel, int minLevel, double maxRows);

}  // namespace korvian::mapserver
