#pragma once

#include "mapserver/cache/cache_context.h"

namespace korvian::mapserver {

// Deletes every cached row (Nodes, Level_01 to Level_15, Ways, POIData) outside the trim box and
// narrows each level's held box to it; the box's edges may come in either order. Remembers the
// box for the direction rule. One transaction; the rows removed, 0 when the cache is held
// elsewhere (nothing changes then).
long CacheTrim(CacheContext& cache, const CacheBox& given);

}  // namespace korvian::mapserver
