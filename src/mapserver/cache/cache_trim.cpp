/*
 * Shrinks the display cache to a box: rows outside it are deleted from the node, level, way and
 * POI tables in one transaction. The record of what each level holds is cut to the same box first,
 * because the loader trusts that record when it decides what to read.
 */
#include "mapserver/cache/cache_trim.h"

#include "mapserver/cache/cache_pacer.h"
#include "mapserver/cache/cache_transaction.h"
#include "mapserver/core/databases/map_tables.h"

#include <algorithm>

namespace korvian::mapserver {
namespace {

constexpr quint8 kHeldElsewhere = 2;

// Runs one deletion; a statement that fails is passed over.
long long deleteOutside(dao::Database& db, const QString& table, const CacheBox& trim) {
  // The error stays here so that one failing table, counted as 0, does not undo the deletions in
  // the others. Between includes its ends, so rows on an edge of the box are kept.
  try {
    db.Execute(QStringLiteral("DELETE * FROM [%1] WHERE NOT ((Lon between ? and ?) and (Lat between ? and ?))").arg(table),
               {trim.west, trim.east, trim.north, trim.south});
    return db.RecordsAffected();
  } catch (const VbError&) {
    return 0;
  }
}

}  // namespace

long CacheTrim(CacheContext& cache, const CacheBox& given) {
  OSMData& server = cache.server;
  // The edges in their order, whichever way the caller gave them.
  const CacheBox trim{std::min(given.west, given.east), std::max(given.north, given.south),
                      std::max(given.west, given.east), std::min(given.north, given.south)};
  if (server.OSMCacheOpen() == 0) server.OSMDBCache(true);
  // Returns before any held box is changed, since no rows will be deleted.
  if (server.OSMCacheOpen() == kHeldElsewhere) return 0;
  server.LastCacheBox = {trim.west, trim.north, trim.east, trim.south};
  for (int level = 1; level <= kLevelCount; ++level) {
    std::array<double, 7>& held = server.CacheLevelBox[static_cast<size_t>(level)];
    // Each held box becomes its overlap with the trim box; otherwise LoadCache would take deleted
    // areas for loaded and leave gaps. A held west of 900000 against a trim west of 940833 becomes
    // 940833. Without an overlap west ends up beyond east, and such a box covers no view. If the
    // deletion then fails, the record merely claims too little, and the rows are read again and
    // skipped.
    held[1] = std::max(held[1], trim.west);
    held[2] = std::min(held[2], trim.north);
    held[3] = std::min(held[3], trim.east);
    held[4] = std::max(held[4], trim.south);
  }
  std::optional<dao::Database> db = cache.openCache();
  if (!db) return 0;
  CachePacer pacer(server.SystemMode());
  long long removed = 0;
  try {
    // Inside the try, unlike in the street loaders: an error that leaves this block rolls the
    // whole trim back before the handler returns 0.
    CacheTransaction step(cache.workspace);
    QStringList tables{QStringLiteral("Nodes")};
    for (int level = 1; level <= kLevelCount; ++level) tables << LevelTableName(QStringLiteral("Level_"), level);
    tables << QStringLiteral("Ways") << QStringLiteral("POIData");
    for (const QString& table : tables) {
      removed += deleteOutside(*db, table, trim);
      pacer.yield();
    }
    step.commit();
  } catch (const VbError&) {
    return 0;  // the transaction could not be had or kept: nothing was removed
  }
  return static_cast<long>(removed);
}

}  // namespace korvian::mapserver
