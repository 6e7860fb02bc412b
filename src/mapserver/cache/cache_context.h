#pragma once

// The display cache
// =================
// Per server object: the job (display_cache.h) runs cache steps on the object's Timer1 and the
// street-name job on its TimerStreets. A step names waiting ways (cache_streets.h), fills the
// widened view for its levels (cache_fill.h) and, once per cycle, trims the cache (cache_trim.h).
// All of it runs on the server's one thread and lets the loop run at least every ~50 ms
// (cache_pacer.h); client calls arriving meanwhile may set StopCache, which the loaders obey.
//
// Databases: the loaders write OSMCache.tmp through a handle of their own workspace, so that
// each step (one level of one database, one city copy, one trim, one street load) is one
// transaction of it and the map window, which opens the file per drawing, sees whole steps.
// Source databases are read through the object's OpenTableRecord (main database, tiles) and a
// read-only handle of OSMCities.mdb.

#include "mapserver/cache/cache_schedule.h"
#include "mapserver/core/object/osm_data.h"
#include "platform/dao/handles/dao.h"

#include <optional>

namespace korvian::mapserver {

struct CacheContext {
  explicit CacheContext(OSMData& owner);
  ~CacheContext();
  CacheContext(const CacheContext&) = delete;
  CacheContext& operator=(const CacheContext&) = delete;

  // The cache database in the cache's workspace, opened (and made) first when it is closed;
  // nothing when it cannot be opened.
  std::optional<dao::Database> openCache();

  OSMData& server;
  dao::Workspace workspace;
  // The view of SetZielBild and its level.
  CacheBox ziel;
  int ZielLevel = 0;
  // Stage of the current step (10, 5, 1, 2, 3 or 6).
  float CacheStage = 0;
  // Upper level of the last fill, at most 15.
  int LastCacheLevel = 0;
  // A cache step or a street load runs.
  bool CacheBusy = false;
};

}  // namespace korvian::mapserver
