/*
 * Fills the Ways table of the display cache, so that streets can be found by name without opening
 * the tiles. One path reads the routing rows of the tiles around a view, the other works off the
 * ways queued in the server's collection; both look for the WayID first and add a row only when it
 * is missing. Each run is one transaction, and a stop request or a database error keeps the rows
 * written so far. The loops yield to the event loop as they go, so other calls can run in the
 * middle of a load.
 */
#include "mapserver/cache/cache_streets.h"

#include "mapserver/cache/cache_pacer.h"
#include "mapserver/cache/cache_transaction.h"
#include "mapserver/core/jobs/scoped_flag.h"
#include "common/files/file_functions.h"
#include "common/geo/tile_name.h"

#include <QDir>

#include <cmath>

namespace korvian::mapserver {
namespace {

constexpr qint64 kCompositeLow = 1000000000;
constexpr qint64 kCompositeHigh = 9999999999;
constexpr double kMaxStreetSpan = 40000;
constexpr qint32 kStreetWidening = 2000;
constexpr int kMinStreetLevel = 8;
constexpr int kPauseEvery = 50;

QString tileFile(const OSMData& server, const QString& tile) {
  return QDir(server.mapFolder()).filePath(tile + QStringLiteral(".mdb"));
}

// Whether the tile's file exists, testing it only when it is not the one last found.
bool tileExists(OSMData& server, const QString& tile) {
  // Only a hit is remembered, and a miss clears it, so a tile that was absent is looked for on
  // disk again the next time.
  if (tile == server.LastTileFound) return true;
  if (DateiExistiert(tileFile(server, tile))) {
    server.LastTileFound = tile;
    return true;
  }
  server.LastTileFound.clear();
  return false;
}

dao::Recordset openWays(dao::Database& cache) {
  dao::Recordset ways = cache.OpenRecordset(QStringLiteral("Ways"));
  // Seek works only on a table-type recordset with a current index, so the index has to be set
  // before the first search.
  ways.setIndex(QStringLiteral("WayID"));
  return ways;
}

}  // namespace

StreetParts SplitStreetID(qint64 streetId) {
  // Only ten-digit numbers are split. 1001230004 gives street 123 and flags 4: dividing by 10000
  // leaves 100123, and the remainder by 100000 drops the leading digit. Anything shorter or longer
  // gives 0 and 0, which LoadCacheStreets passes over.
  if (streetId < kCompositeLow || streetId > kCompositeHigh) return {};
  return {(streetId / 10000) % 100000, streetId % 10000};
}

bool SaveCacheWay(OSMData& server, dao::Recordset& ways, qint32 wayId, double streetNumber, const QString& tabName,
                  qint32 streetTyp, qint32 lon, qint32 lat) {
  // The search comes before LoadStreetID, so a way already held costs no name lookup and its row
  // stays as it is.
  ways.Seek(QStringLiteral("="), {wayId});
  if (!ways.NoMatch()) return false;
  col_WayID way;
  server.LoadStreetID(streetNumber, tabName, way);
  ways.AddNew();
  ways.Fields(QStringLiteral("WayID")) = wayId;
  ways.Fields(QStringLiteral("StreetTyp")) = streetTyp;
  ways.Fields(QStringLiteral("Name")) = way.Name;
  ways.Fields(QStringLiteral("PLZ")) = way.PLZ;
  ways.Fields(QStringLiteral("Lon")) = lon;
  ways.Fields(QStringLiteral("Lat")) = lat;
  ways.Update();
  return true;
}

void LoadCacheStreets(CacheContext& cache, const CacheBox& view) {
  OSMData& server = cache.server;
  std::optional<dao::Database> db = cache.openCache();
  if (!db) return;
  if (std::abs(view.west - view.east) > kMaxStreetSpan) return;
  // The pacer lets calls and timer ticks in during the load; the flag tells them that a step is
  // under way.
  ScopedFlag busy(cache.CacheBusy);
  const auto west = static_cast<qint32>(view.west) - kStreetWidening;
  const auto north = static_cast<qint32>(view.north) + kStreetWidening;
  const auto east = static_cast<qint32>(view.east) + kStreetWidening;
  const auto south = static_cast<qint32>(view.south) - kStreetWidening;
  CachePacer pacer(server.SystemMode());
  qint64 rowsRead = 0;
  // Declared outside the try so that the handler can still commit it; inside, leaving the block on
  // an error would roll the rows back.
  CacheTransaction step(cache.workspace);
  try {
    dao::Recordset ways = openWays(*db);
    const QStringList tiles = GiveTileList(west, north, east, south);
    bool stopped = false;
    for (int i = 1; i < tiles.size() && !stopped; ++i) {
      pacer.yield();
      const QString& tile = tiles[i];
      if (!tileExists(server, tile)) continue;
      const QString sql = QStringLiteral("SELECT * FROM [Navdata] WHERE (Lon Between %1 and %2) and (Lat Between %3 and %4)")
                              .arg(west).arg(east).arg(south).arg(north);
      TableRecord rows = server.OpenTableRecord(tile, sql, 1, 120);
      if (!rows) continue;
      qint32 previous = 0;
      for (; !rows->Eof(); rows->MoveNext()) {
        const qint32 wayId = rows->Fields(QStringLiteral("WayID")).toInt();
        ++rowsRead;
        // Consecutive rows of one way are handled once. A way that turns up again later, or in
        // another tile, gets past this test and is caught by the search in SaveCacheWay.
        if (cache.ZielLevel >= kMinStreetLevel && wayId != previous) {
          previous = wayId;
          const qint64 streetId = rows->Fields(QStringLiteral("StreetID")).toLongLong();
          const StreetParts parts = SplitStreetID(streetId);
          // Pauses at row 1, 51, 101 and so on, counted over all tiles, and only if that row
          // starts a new way. keepResponsive below covers the stretches in between.
          if (rowsRead % kPauseEvery == 1) pacer.pause();
          if (parts.street > 0 || parts.flags > 0) {
            SaveCacheWay(server, ways, wayId, static_cast<double>(parts.street), tile, static_cast<qint32>(streetId),
                         rows->Fields(QStringLiteral("Lon")).toInt(), rows->Fields(QStringLiteral("Lat")).toInt());
          }
        }
        pacer.keepResponsive();
        // Leaves both loops but still reaches the commit. Each row is complete in itself, so a
        // partial load is usable and the next run skips what is there.
        if (server.StopCache()) {
          stopped = true;
          break;
        }
      }
    }
    step.commit();
  } catch (const VbError& error) {
    server.setLastError(error.number() == dao::errTableMissing
                            ? QStringLiteral("Error by LoadCacheStreets / Please install new OSM-Maps")
                            : QStringLiteral("Error by LoadCacheStreets / ") + error.description());
    step.commitWhatStands();
  }
}

// Works the collection from the front and removes each entry once it is handled, so whatever a
// stop leaves behind waits for the next call. Entries of another type or without a tile name are
// dropped without a row, and a way already in the cache is not counted.
double CacheWays(CacheContext& cache) {
  OSMData& server = cache.server;
  std::optional<dao::Database> db = cache.openCache();
  if (!db) return 0;
  if (server.MainDBState() == 0) server.OSMDBMain(true);
  CachePacer pacer(server.SystemMode());
  double added = 0;
  CacheTransaction step(cache.workspace);
  try {
    dao::Recordset ways = openWays(*db);
    QString currentTile;
    while (server.ObjectCollection.Count() > 0) {
      // The shared pointer keeps the object alive while point refers into it, even if the
      // collection lets go of it.
      const std::shared_ptr<MapObject> first = server.ObjectCollection.begin()->object;
      if (const auto* point = std::get_if<col_IDPoint>(first.get()); point && !point->Name.isEmpty()) {
        if (point->Name != currentTile) {
          currentTile = point->Name;
          // Opened only to see that the tile has its street table, once per run of entries from
          // the same tile. If it has none, the throw ends the whole call.
          if (!server.OpenTableRecord(currentTile, QStringLiteral("Streets"), 2, 120)) {
            throw VbError(dao::errObjectNotSet, QStringLiteral("no street table in ") + currentTile);
          }
        }
        ways.Seek(QStringLiteral("="), {point->ID});
        if (ways.NoMatch()) {
          col_WayID way;
          server.LoadStreetID(point->TypID, point->Name, way);
          ways.AddNew();
          ways.Fields(QStringLiteral("WayID")) = point->ID;
          ways.Fields(QStringLiteral("StreetTyp")) = way.StreetTyp;
          ways.Fields(QStringLiteral("Name")) = way.Name;
          ways.Fields(QStringLiteral("PLZ")) = way.PLZ;
          ways.Fields(QStringLiteral("Lon")) = static_cast<qint32>(point->X);
          ways.Fields(QStringLiteral("Lat")) = static_cast<qint32>(point->Y);
          ways.Update();
          if (static_cast<qint64>(++added) % kPauseEvery == 1) pacer.pause();
        }
      }
      server.ObjectCollection.Remove(1);
      pacer.yield();
      // Tested after the removal, so the entry just handled is not taken again by the next call.
      if (server.StopCache()) break;
    }
    step.commit();
  } catch (const VbError& error) {
    server.setLastError(QStringLiteral("Error Load CacheWays: ") + error.description());
    // Drops the entry at the front, which would otherwise fail again at the start of every later
    // call. Rows added before it are kept although the result is 0.
    if (server.ObjectCollection.Count() > 0) server.ObjectCollection.Remove(1);
    step.commitWhatStands();
    return 0;
  }
  return added;
}

}  // namespace korvian::mapserver
