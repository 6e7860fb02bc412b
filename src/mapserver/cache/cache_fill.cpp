/*
 * Copies the map rows of a view box from the main database and the tile databases into the display
 * cache, level by level. LoadCache gets the databases open and starts one FillRun, which flags the
 * levels whose held box does not cover the view, reads the databases for them, adds cities where a
 * tile was not found and then updates the held boxes. Those boxes live in the server's
 * CacheLevelBox and so outlast the fill. A stop request travels as the exception Stopped from
 * stopCheck through inStep up to run.
 */
#include "mapserver/cache/cache_fill.h"

#include "common/files/file_functions.h"
#include "common/geo/tile_name.h"
#include "mapserver/cache/cache_pacer.h"
#include "mapserver/cache/cache_streets.h"
#include "mapserver/cache/cache_transaction.h"
#include "mapserver/core/databases/damaged_tiles.h"
#include "mapserver/import/tag_classification.h"

#include <QDir>
#include <QElapsedTimer>

#include <cmath>
#include <optional>

namespace korvian::mapserver {
namespace {

// Levels 1 to 6 are read from the main database as well as from tiles; higher levels come from
// tiles alone.
constexpr int kMainLevels = 6;
constexpr int kPoiLevel = 12;
constexpr qint64 kNodeProgressMs = 2000;
constexpr qint64 kWayProgressMs = 4000;
// Compared with the distance between the west edges of the held box and the new box, in the
// coordinate units of the box.
constexpr double kUnionReach = 5000;
// TypNr carries two values: 1230045 splits into the type 1230000 and the point number 45.
constexpr qint64 kTypNrPoint = 10000;
const QString kMainName = QStringLiteral("OSMData");

// Columns of a CacheLevelBox row.
enum Column { kLoad = 0, kWest = 1, kNorth = 2, kEast = 3, kSouth = 4, kRead = 5, kOverview = 6 };

// The fill was stopped by StopCache.
struct Stopped {};

// Pads to the form used in the table names: level 6 gives "06", as in Nodes_06.
QString twoDigits(int level) { return QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0')); }

class FillRun {
 public:
  // The initialiser of pacer_ reads server_, so server_ must stay declared above pacer_.
  FillRun(CacheContext& cache, dao::Database db, const CacheBox& box, int maxLevel, int minLevel, double maxRows)
      : cache_(cache), server_(cache.server), db_(std::move(db)), box_(box), maxLevel_(maxLevel),
        minLevel_(minLevel), maxRows_(maxRows), pacer_(server_.SystemMode()) {
    progress_.start();
    clause_ = QStringLiteral("(Lon Between %1 and %2) and (Lat Between %3 and %4)")
                  .arg(whole(box.west)).arg(whole(box.east)).arg(whole(box.south)).arg(whole(box.north));
  }

  // Returns the number of rows added, 0 when the held boxes already cover the view. After a stop
  // updateHeldBoxes is skipped, so the held boxes keep their old edges and a view outside them is
  // flagged again by the next fill.
  double run() {
    try {
      if (chooseLevels()) {
        nodes_ = db_.OpenRecordset(QStringLiteral("Nodes"));
        // Seek works on the current index, so it must be set before copyNodes or copyCities looks
        // up a node.
        nodes_.setIndex(QStringLiteral("NodeID"));
        ways_ = db_.OpenRecordset(QStringLiteral("Ways"));
        ways_.setIndex(QStringLiteral("WayID"));
        readDatabases();
        if (missingTile_) copyCities();
        updateHeldBoxes();
      }
    } catch (const Stopped&) {
      // the step under way was rolled back; what earlier steps stored stays
    } catch (const VbError& error) {
      // With the cache handle lost there is nothing left to write to, so the fill gives up at once
      // and skips the closing steps below.
      if (error.number() == dao::errObjectInvalid) return abandon(error);
      recordError(error);  // [Nodes] or [Ways] could not be opened: the fill ends
    }
    // The request is used up here, so it ends this fill and not the next one too.
    server_.setStopCache(false);
    cache_.LastCacheLevel = maxLevel_;
    if (!failed_) server_.setLastError(QString());
    return added_;
  }

 private:
  // Rounds down for negative values too: 8.7 gives 8 and -8.2 gives -9. A west or south edge can
  // therefore only move outwards, while an east or north edge can lose less than one unit.
  static QString whole(double value) { return QString::number(static_cast<qint64>(std::floor(value))); }
  std::array<double, 7>& row(int level) { return server_.CacheLevelBox[static_cast<size_t>(level)]; }

  void stopCheck() {
    if (server_.StopCache()) throw Stopped{};
  }

  // Step 3: the load flags; false when no level needs loading.
  bool chooseLevels() {
    bool needLoad = false;
    for (int level = minLevel_; level <= maxLevel_; ++level) {
      std::array<double, 7>& held = row(level);
      // Equal edges count as covered. With a held west edge of 8000, a box starting at 7900 needs
      // loading and one starting at 8000 does not.
      held[kLoad] = (box_.west < held[kWest] || box_.east > held[kEast] || box_.north > held[kNorth] ||
                     box_.south < held[kSouth])
                        ? 1
                        : 0;
      // The overview mark says that a level was filled while only the main database was in use. A
      // fill up to level 5 marks levels 1 to 5; a later one up to level 9 also reads tiles, so it
      // clears the marks and loads those levels again even inside the held box.
      if (held[kOverview] == 1 && maxLevel_ > kMainLevels) {
        held[kOverview] = 0;
        held[kLoad] = 1;
      } else if (level <= kMainLevels && maxLevel_ <= kMainLevels) {
        held[kOverview] = 1;
      }
      needLoad = needLoad || held[kLoad] == 1;
    }
    return needLoad;
  }

  void readDatabases() {
    // Index 0 stands for the main database, whatever the list holds there; the one empty entry
    // makes the loop run once when no tiles are wanted.
    QStringList names{QString()};
    if (maxLevel_ > kMainLevels) {
      names = GiveTileList(static_cast<std::int32_t>(box_.west), static_cast<std::int32_t>(box_.north),
                           static_cast<std::int32_t>(box_.east), static_cast<std::int32_t>(box_.south));
    }
    for (int i = 0; i < names.size(); ++i) {
      // The event loop may run in yield and a client call may set StopCache there, so the check
      // has to follow it.
      pacer_.yield();
      stopCheck();
      QString name;
      int top = maxLevel_;
      if (i == 0) {
        if (minLevel_ > kMainLevels) continue;
        name = kMainName;
        server_.LastTileFound = kMainName;
        // For levels 4 to 9 the main database is read for 4 to 6 and each tile for 4 to 9.
        top = std::min(maxLevel_, kMainLevels);
      } else {
        name = names[i];
        if (!tileFound(name)) continue;
      }
      // Keeps the range of the last database reached. When no tile is found it ends at level 6, so
      // updateHeldBoxes leaves the higher levels alone.
      lastRange_ = {minLevel_, top};
      readDatabase(name, top);
    }
  }

  bool tileFound(const QString& tile) {
    // Remembers the last tile found to spare the file check when the same tile is asked for again.
    // A tile without a file clears that memory and sets missingTile_, which makes run copy the
    // cities.
    if (tile == server_.LastTileFound) return true;
    if (DateiExistiert(QDir(server_.mapFolder()).filePath(tile + QStringLiteral(".mdb")))) {
      server_.LastTileFound = tile;
      return true;
    }
    server_.LastTileFound.clear();
    missingTile_ = true;
    return false;
  }

  // The levels of one database, each level one transaction; a database whose tables or queries
  // fail (3078, 91) is left after the level under way.
  void readDatabase(const QString& name, int top) {
    for (int level = minLevel_; level <= top; ++level) {
      pacer_.yield();
      stopCheck();
      // The flag stays set until updateHeldBoxes, so a level is read from each further database
      // too and not just from the first.
      if (row(level)[kLoad] == 0) continue;
      const std::optional<VbError> error = inStep([&] {
        copyNodes(name, level);
        copyWayPoints(name, level);
        if (level == kPoiLevel) copyPois(name);
      });
      if (!error) continue;
      if (error->number() == dao::errTableMissing || error->number() == dao::errObjectNotSet) {
        // A tile that cannot be read leaves its part of the view empty: the fill's error says
        // that the map is damaged.
        if (DamagedTiles(server_.mapFolder()).contains(name)) {
          failed_ = true;
          server_.setLastError(DamagedMapText(server_.mapFolder()));
        }
        return;
      }
      // Unlike a table that cannot be read, other errors do not end the database: the next level
      // is still tried.
      recordError(*error);
    }
  }

  // Runs one step in a transaction of its own. A stop rolls the step back and forgets its rows;
  // the loss of the cache (3420) goes on up; any other error keeps what the step wrote and is
  // handed back.
  template <class Work>
  std::optional<VbError> inStep(Work&& work) {
    CacheTransaction step(cache_.workspace);
    // Only added_ is put back after a stop, because it is the fill's result and must not count
    // rows that were rolled back.
    const double before = added_;
    try {
      work();
    } catch (const Stopped&) {
      step.rollback();
      added_ = before;
      throw;
    } catch (const VbError& error) {
      if (error.number() == dao::errObjectInvalid) throw;
      step.commitWhatStands();
      return error;
    }
    step.commit();
    return std::nullopt;
  }

  TableRecord query(const QString& name, const QString& table) {
    TableRecord rows = server_.OpenTableRecord(name, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, clause_), 1, 120);
    // A query that yields no record set becomes error 91, which readDatabase takes as a sign to
    // leave this database.
    if (!rows) throw VbError(dao::errObjectNotSet, QStringLiteral("Object variable not set"));
    return rows;
  }

  // Emits at most one signal per afterMs, since the timer starts again with each one; all levels
  // and databases share that timer.
  void progress(qint64 afterMs) {
    if (progress_.elapsed() <= afterMs) return;
    progress_.restart();
    emit server_.WorkEnde(1, server_.StatusTxt());
  }

  void copyNodes(const QString& name, int level) {
    TableRecord source = query(name, QStringLiteral("Nodes_") + twoDigits(level));
    stopCheck();
    // The row count runs on over all levels and databases, so maxRows_ limits the whole fill and
    // not one table.
    for (; !source->Eof() && count_ < maxRows_; source->MoveNext()) {
      ++count_;
      pacer_.keepResponsive();
      const QVariant nodeId = source->Fields(QStringLiteral("NodeID"));
      nodes_.Seek(QStringLiteral("="), {nodeId});
      // A node that the cache already holds, from an earlier fill or another database, keeps its
      // row and its level.
      if (!nodes_.NoMatch()) continue;
      stopCheck();
      // Looks at the timer only for the 1st, 51st, 101st new row and so on, and only in stages
      // above 4.
      if (static_cast<qint64>(++added_) % 50 == 1 && cache_.CacheStage > 4) progress(kNodeProgressMs);
      const QVariant nodeName = source->Fields(QStringLiteral("Name"));
      nodes_.AddNew();
      nodes_.Fields(QStringLiteral("NodeID")) = nodeId;
      if (!nodeName.toString().isEmpty()) nodes_.Fields(QStringLiteral("Name")) = nodeName;
      nodes_.Fields(QStringLiteral("Lat")) = source->Fields(QStringLiteral("Lat")).Value();
      nodes_.Fields(QStringLiteral("Lon")) = source->Fields(QStringLiteral("Lon")).Value();
      nodes_.Fields(QStringLiteral("POP")) = source->Fields(QStringLiteral("POP")).Value();
      nodes_.Fields(QStringLiteral("Level")) = level;
      nodes_.Fields(QStringLiteral("TypID")) = source->Fields(QStringLiteral("TypID")).Value();
      nodes_.Fields(QStringLiteral("Buffered")) = 0;
      nodes_.Update();
    }
  }

  // Stores the new row; a row whose key the table holds is dropped without trace.
  bool store(dao::Recordset& table) {
    try {
      table.Update();
      return true;
    } catch (const VbError& error) {
      if (error.number() != dao::errDuplicateKey) throw;
      // Drops the pending row, so that the next AddNew starts from a new one. The copy loops for
      // way points and POIs rely on this, as they do not look a row up first.
      table.CancelUpdate();
      return false;
    }
  }

  void copyWayPoints(const QString& name, int level) {
    TableRecord source = query(name, QStringLiteral("LEVEL_") + twoDigits(level));
    dao::Recordset target = db_.OpenRecordset(QStringLiteral("Level_") + twoDigits(level));
    stopCheck();
    qint32 previous = 0;
    qint64 typId = 0;
    qint32 lonIndex = 0;
    qint32 latIndex = 0;
    bool atEnd = true;
    for (; !source->Eof(); source->MoveNext()) {
      // Reaching the limit differs from reaching the end of the table: atEnd decides below whether
      // a level without any copied way counts as read.
      if (count_ > maxRows_) {
        atEnd = false;
        break;
      }
      const qint32 wayId = source->Fields(QStringLiteral("WayID")).toInt();
      ++count_;
      if (static_cast<qint64>(count_) % 100 == 1) progress(kWayProgressMs);
      pacer_.keepResponsive();
      const qint64 typNr = source->Fields(QStringLiteral("TypNr")).toLongLong();
      const qint32 lon = source->Fields(QStringLiteral("Lon")).toInt();
      const qint32 lat = source->Fields(QStringLiteral("Lat")).toInt();
      // The values set here come from the first row of a way and hold for all its following
      // points, so the way keeps one index cell even when it crosses into others. This relies on
      // the rows of a way following one another.
      if (wayId != previous) {
        previous = wayId;
        const qint64 streetId = source->Fields(QStringLiteral("StreetID")).toLongLong();
        const StreetParts street = SplitStreetID(streetId);
        typId = typNr / kTypNrPoint * kTypNrPoint;
        // Integer division cuts towards zero: 8123456 gives 8123, and -500 gives 0.
        lonIndex = lon / 1000;
        latIndex = lat / 1000;
        // A way with neither a street number nor flags gets no entry through SaveCacheWay; its
        // points are stored all the same.
        if (street.street > 0 || street.flags > 0) {
          SaveCacheWay(server_, ways_, wayId, static_cast<double>(street.street), name, static_cast<qint32>(streetId), lon, lat);
        }
      }
      target.AddNew();
      target.Fields(QStringLiteral("WayID")) = wayId;
      target.Fields(QStringLiteral("Lat")) = lat;
      target.Fields(QStringLiteral("Lon")) = lon;
      target.Fields(QStringLiteral("NodeID")) = source->Fields(QStringLiteral("NodeID")).Value();
      target.Fields(QStringLiteral("Buffered")) = 0;
      target.Fields(QStringLiteral("LonIndex")) = lonIndex;
      target.Fields(QStringLiteral("LatIndex")) = latIndex;
      target.Fields(QStringLiteral("TypID")) = typId;
      target.Fields(QStringLiteral("PointNr")) = typNr % kTypNrPoint;
      if (store(target)) ++added_;
      stopCheck();
    }
    // An empty result counts as read, so an area without ways is not queried again and again. A
    // level whose first row already lay beyond the row limit stays unread, and its held box does
    // not change.
    if (atEnd || previous > 0) row(level)[kRead] = 1;
  }

  // Runs for level 12 only, and so only for tiles, since the main database ends at level 6. POIs
  // that the cache already holds are dropped by store.
  void copyPois(const QString& name) {
    TableRecord source = query(name, QStringLiteral("POIDATA"));
    dao::Recordset target = db_.OpenRecordset(QStringLiteral("POIData"));
    for (; !source->Eof() && count_ <= maxRows_; source->MoveNext()) {
      ++count_;
      pacer_.keepResponsive();
      target.AddNew();
      for (const char* field : {"NodeID", "POIID", "POIName", "POIInfo", "Lat", "Lon"}) {
        const QString column = QString::fromLatin1(field);
        target.Fields(column) = source->Fields(column).Value();
      }
      target.Fields(QStringLiteral("Buffered")) = 0;
      if (store(target)) ++added_;
      stopCheck();
    }
  }

  // The cities of the box, for the places of the missing tiles; one transaction. Any failure
  // ends the copy (it is never started again within the fill).
  void copyCities() {
    const QString file = QDir(server_.mapFolder()).filePath(QStringLiteral("OSMCities.mdb"));
    const std::optional<VbError> error = inStep([&] {
      // The source is opened read-only, outside the cache's workspace; the step's transaction
      // covers the writes to nodes_.
      dao::Database cities = dao::DBEngine::instance().OpenDatabase(file, false, true);
      dao::Recordset source = cities.OpenRecordset(QStringLiteral("SELECT * FROM Cities WHERE ") + clause_, dao::dbOpenForwardOnly);
      for (; !source.Eof() && count_ < maxRows_; source.MoveNext()) {
        ++count_;
        const QVariant nodeId = source.Fields(QStringLiteral("NodeID"));
        nodes_.Seek(QStringLiteral("="), {nodeId});
        // Cities that a tile or an earlier fill already brought in are left as they are.
        if (nodes_.NoMatch()) {
          ++added_;
          const QVariant cityName = source.Fields(QStringLiteral("Name"));
          const QVariant typId = source.Fields(QStringLiteral("TypID"));
          nodes_.AddNew();
          nodes_.Fields(QStringLiteral("NodeID")) = nodeId;
          if (!cityName.toString().isEmpty()) nodes_.Fields(QStringLiteral("Name")) = cityName;
          nodes_.Fields(QStringLiteral("Lat")) = source.Fields(QStringLiteral("Lat")).Value();
          nodes_.Fields(QStringLiteral("Lon")) = source.Fields(QStringLiteral("Lon")).Value();
          // The level follows from the type here, whereas copyNodes takes it from the table it
          // reads.
          nodes_.Fields(QStringLiteral("Level")) = GiveTypLevel(QString::number(typId.toLongLong()), server_.SetMaster() != 0);
          nodes_.Fields(QStringLiteral("TypID")) = typId;
          nodes_.Fields(QStringLiteral("Buffered")) = 0;
          nodes_.Update();
        }
        pacer_.keepResponsive();
        stopCheck();
      }
    });
    if (error) recordError(*error);
  }

  // Step 11: the held box of every level read grows to the union with the box when its west
  // edges lie within kUnionReach, else becomes the box.
  void updateHeldBoxes() {
    // The lower bound keeps the loop from indexing below level 1 if no database was reached and
    // lastRange_ was never set.
    for (int level = lastRange_.min; level >= 1 && level <= lastRange_.max; ++level) {
      std::array<double, 7>& held = row(level);
      if (held[kRead] == 0) continue;
      const bool inside = box_.west > held[kWest] && box_.east < held[kEast] && box_.north < held[kNorth] &&
                          box_.south > held[kSouth];
      if (!inside) {
        // With a held box from 8000 to 12000, a new one from 11000 to 15000 is 3000 away and gives
        // 8000 to 15000. One from 14000 to 18000 is 6000 away and replaces it.
        const bool replace = std::abs(held[kWest] - box_.west) > kUnionReach;
        if (replace || box_.west < held[kWest]) held[kWest] = box_.west;
        if (replace || box_.east > held[kEast]) held[kEast] = box_.east;
        if (replace || box_.north > held[kNorth]) held[kNorth] = box_.north;
        if (replace || box_.south < held[kSouth]) held[kSouth] = box_.south;
      }
      // Both flags are cleared for the next fill; a kRead left over would make that fill update a
      // box it had not read.
      held[kLoad] = 0;
      held[kRead] = 0;
    }
  }

  void recordError(const VbError& error) {
    failed_ = true;
    server_.setLastError(QStringLiteral("Error by Load Cache / ") + error.description());
    // Stops the city copy after an error, unless a later tile is not found and sets the flag
    // again. Clearing LastTileFound makes the next tile check look at the disk.
    missingTile_ = false;
    server_.LastTileFound.clear();
  }

  // Closes the cache, and the main database too when no status text is set. The result is 0 even
  // if earlier steps stored rows.
  double abandon(const VbError& error) {
    server_.setLastError(QStringLiteral("Error by Load Cache / ") + error.description());
    server_.LastTileFound.clear();
    if (server_.StatusTxt().isEmpty()) server_.OSMDBMain(false);
    server_.OSMDBCache(false);
    cache_.CacheBusy = false;
    return 0;
  }

  CacheContext& cache_;
  OSMData& server_;
  dao::Database db_;
  CacheBox box_;
  int maxLevel_;
  int minLevel_;
  double maxRows_;
  CachePacer pacer_;
  QString clause_;
  QElapsedTimer progress_;
  dao::Recordset nodes_;
  dao::Recordset ways_;
  LevelRange lastRange_;
  // Starts at -1, so a limit of 100 lets copyNodes read up to 101 rows when it is the first to
  // count.
  double count_ = -1;
  double added_ = 0;
  bool missingTile_ = false;
  bool failed_ = false;
};

}  // namespace

double LoadCache(CacheContext& cache, const CacheBox& box, int maxLevel, int minLevel, double maxRows) {
  OSMData& server = cache.server;
  if (server.MainDBState() == 0) server.OSMDBMain(true);
  if (server.MainDBState() != 1) return 0;
  std::optional<dao::Database> db = cache.openCache();
  if (!db) {
    // The server's handle is open but the loader's own could not be opened, so the server's is
    // closed and a later call can open the cache afresh.
    if (server.OSMCacheOpen() == 1) server.OSMDBCache(false);
    return 0;
  }
  // Levels are clamped to 1 to 15 before they are used as indexes into CacheLevelBox and in table
  // names.
  return FillRun(cache, *db, box, std::min(maxLevel, 15), std::max(minLevel, 1), maxRows).run();
}

}  // namespace korvian::mapserver
