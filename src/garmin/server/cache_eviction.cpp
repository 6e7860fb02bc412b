/*
 * Evicts unused tiles in two phases: it first marks tiles by the dates in SubLevelCache and their
 * last use, then deletes the rows of each marked tile from the level tables and from
 * SubLevelCache. The time of the previous tick and the marks in the caller's tiles carry over
 * between ticks. The busy callback is asked between steps, so that a view run need not wait for
 * the whole tick, and marks not yet worked off stay for a later one.
 */
#include "garmin/server/cache_eviction.h"

#include "garmin/server/garmin_schema.h"

#include <cmath>

namespace korvian::garmin {

namespace {

constexpr qint64 kMsPerDay = 86400000;

QDateTime daysBefore(const QDateTime& time, double days) {
  // Fractions of a day are rounded to whole milliseconds: 0.003 days are 259200 ms.
  return time.addMSecs(-static_cast<qint64>(std::llround(days * static_cast<double>(kMsPerDay))));
}

// Dates come back from the file as wall-clock times; compare them as such.
QDateTime wallClock(const QDateTime& time) { return QDateTime(time.date(), time.time(), Qt::UTC); }

constexpr int kTilesPerTick = 6;

struct LevelTable {
  const char* prefix;
  const char* idColumn;
};
// One id range of a tile serves both columns, so the tables differ only in the column it is
// applied to.
constexpr LevelTable kLevelTables[] = {
    {"Nodes_", "NodeID"}, {"POIData_", "NodeID"}, {"Streets_", "WayID"}, {"Paths_", "WayID"}, {"Buildings_", "WayID"}};

}  // namespace

CacheEviction::Result CacheEviction::tick(dao::Database& cache, const QString& mapFile, std::vector<CacheTile>& tiles,
                                          const std::function<bool()>& busy) {
  const QDateTime now = wallClock(clock_.now());
  // Without a previous tick one 0.005 days ago is assumed, beyond the limit of 0.003, so the first
  // tick only records its time.
  const QDateTime previous = previousTick_.value_or(daysBefore(now, 0.005));
  // Recorded before the checks, so a tick that does nothing still counts for the next. With ticks
  // at minutes 0, 6 and 9, the second is skipped and the third may evict.
  previousTick_ = now;
  Result result;
  if (previous < daysBefore(now, 0.003) || busy()) return result;
  markTiles(cache, mapFile, tiles, busy, now);
  for (CacheTile& tile : tiles) {
    // Marks left by an interrupted tick are taken up here as well.
    if (tile.clearDelete == 2) {
      result.deleted += clearTile(cache, mapFile, tile, busy);
      result.clearedTiles.append(tile.name);
    }
    if (busy()) break;  // the tile keeps its mark for a later tick
    // This also drops the in-use mark, so a tile is judged anew at the next tick.
    tile.clearDelete = 0;
  }
  return result;
}

void CacheEviction::markTiles(dao::Database& cache, const QString& mapFile, std::vector<CacheTile>& tiles,
                              const std::function<bool()>& busy, const QDateTime& now) {
  const auto tileNamed = [&](const QString& name) -> CacheTile* {
    for (CacheTile& tile : tiles) {
      if (tile.name == name) return &tile;
    }
    return nullptr;
  };
  int marked = 0;
  // A snapshot is read because the loop updates the same table.
  dao::Recordset rows = cache.OpenRecordset(
      QStringLiteral("SELECT [Name], [Datum], [Offset] FROM [SubLevelCache] WHERE [File] = ?"), dao::dbOpenSnapshot, 0,
      {mapFile});
  for (; !rows.Eof() && marked < kTilesPerTick && !busy(); rows.MoveNext()) {
    CacheTile* tile = tileNamed(rows.Fields(0).toString());
    if (!tile) continue;
    const QDateTime datum = wallClock(rows.Fields(1).Value().toDateTime());
    const QDateTime lastAccess = tile->lastAccess.isNull() ? QDateTime() : wallClock(tile->lastAccess);
    // At 12:00, a row dated 10:40 is old enough. If its tile was last used at 11:40 it is marked
    // for clearing; if at 11:50, it counts as in use.
    if (datum < daysBefore(now, 0.05)) {
      if (lastAccess.isNull() || lastAccess < daysBefore(now, 0.01)) {
        // A tile with several rows is marked and counted only once.
        if (tile->clearDelete == 0) {
          tile->clearDelete = 2;
          ++marked;
        }
      } else {
        // This also takes back a clearing mark from an earlier tick when the tile has been used
        // since.
        tile->clearDelete = 1;
      }
    }
    // The row's date follows its tile's last use.
    if (!lastAccess.isNull() && datum != lastAccess) {
      cache.Execute(QStringLiteral("UPDATE [SubLevelCache] SET [Datum] = ? WHERE [File] = ? AND [Name] = ? AND [Offset] = ?"),
                    {lastAccess, mapFile, tile->name, rows.Fields(2).Value()});
    }
  }
}

long long CacheEviction::clearTile(dao::Database& cache, const QString& mapFile, const CacheTile& tile,
                                   const std::function<bool()>& busy) {
  long long deleted = 0;
  for (int level = 0; level < kCacheLevels; ++level) {
    for (const LevelTable& table : kLevelTables) {
      // The upper end is excluded, so a tile starting at idTo keeps its rows. The ids are passed
      // as doubles, which hold whole numbers exactly up to 2^53. Table and column names cannot be
      // bound as parameters and are put into the text from constants.
      cache.Execute(QStringLiteral("DELETE FROM [%1] WHERE [%2] >= ? AND [%2] < ?")
                        .arg(levelTableName(table.prefix, level), QLatin1String(table.idColumn)),
                    {static_cast<double>(tile.idFrom), static_cast<double>(tile.idTo)});
      deleted += cache.RecordsAffected();
    }
    // Asked once per level, so at most the five deletes of one level run before the loop gives
    // way.
    if (busy()) break;
  }
  cache.Execute(QStringLiteral("DELETE FROM [SubLevelCache] WHERE [File] = ? AND [Name] = ?"), {mapFile, tile.name});
  return deleted;
}

}  // namespace korvian::garmin
