#pragma once

#include "mapserver/cache/cache_context.h"

namespace korvian::mapserver {

// The street parts of a composite street number "1" + five digits of the street + four flag
// digits; both 0 for a number of another form.
struct StreetParts {
  qint64 street = 0;
  qint64 flags = 0;
};
StreetParts SplitStreetID(qint64 streetId);

// One Ways row of the display cache for a way the cache does not hold yet, named through
// LoadStreetID from Streets of tabName; true when a row was added. ways: Ways of the cache,
// table-type, index "WayID".
bool SaveCacheWay(OSMData& server, dao::Recordset& ways, qint32 wayId, double streetNumber, const QString& tabName,
                  qint32 streetTyp, qint32 lon, qint32 lat);

// The street rows of the view for the destination search: one Ways row per named way of the
// routing tables of the tiles around the view (widened by 2000 on each side), at levels above 7.
// Boxes wider than 0.4 degree load nothing. One transaction; CacheBusy is set while it runs.
void LoadCacheStreets(CacheContext& cache, const CacheBox& view);

// Names the ways waiting in the object's collection (col_IDPoint entries: tile in Name, way in
// ID, street number in TypID, position in X and Y); the rows added, 0 after an error.
double CacheWays(CacheContext& cache);

}  // namespace korvian::mapserver
