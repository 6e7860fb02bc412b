// OSMData::ReOrgDB: the main database rebuilt from the tile databases. Each tile keeps all its
// tables and rows; its LevelInfo boxes are recomputed from its own way rows and rewritten in one
// transaction, so a reader in another process sees the old or the new boxes. The main database
// gets the thinned ways and the named nodes of the levels 1 to 6, written with the database
// layer's bulk cache. It runs as the object's maintenance job, at most kRowsPerStep rows per
// step, then compacts every file.
#include "common/geo/tile_name.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/jobs/scoped_flag.h"
#include "mapserver/core/object/compaction_run.h"
#include "mapserver/core/object/osm_data.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace korvian::mapserver {
namespace {

constexpr int kLevels = 15;
constexpr int kRowsPerStep = 500;
constexpr int kOverviewLevels = 6;
// Area steps of the overview copy per level 1 to 6, in square 1e-5 degree.
constexpr std::array<double, kOverviewLevels> kThreshold{190000, 180000, 170000, 150000, 100000, 50000};

// Box of a level: west, north, east, south; starts as the empty box.
struct LevelBox {
  qint32 west = 18000000;
  qint32 north = -9000000;
  qint32 east = -18000000;
  qint32 south = 9000000;
  void extend(qint32 lon, qint32 lat) {
    west = std::min(west, lon);
    east = std::max(east, lon);
    north = std::max(north, lat);
    south = std::min(south, lat);
  }
};

struct WayRow {
  QVariant wayId, nodeId, typNr, streetId;
  qint32 lon = 0;
  qint32 lat = 0;
};

WayRow readWayRow(const dao::Recordset& rows) {
  return {rows.Fields(QStringLiteral("WayID")).Value(), rows.Fields(QStringLiteral("NodeID")).Value(),
          rows.Fields(QStringLiteral("TypNr")).Value(), rows.Fields(QStringLiteral("StreetID")).Value(),
          rows.Fields(QStringLiteral("Lon")).toInt(), rows.Fields(QStringLiteral("Lat")).toInt()};
}

// The thinned copy of one way into the main database: its first point unless it lies within the
// threshold's area of (0, 0), each point whose area against the last written point falls into
// another multiple of the threshold (never the second point), and its last point.
class OverviewWay {
 public:
  OverviewWay(dao::Database& main, const QString& table, double threshold)
      : main_(&main), table_(table), threshold_(threshold) {}

  void add(const WayRow& row) {
    ++points_;
    last_ = row;
    const double area = std::abs(double(row.lon) - written_.lon) * std::abs(double(row.lat) - written_.lat);
    if (points_ != 2 && std::floor(area_ / threshold_) != std::floor(area / threshold_)) {
      area_ = area;
      written_ = row;
      write(row);
    }
    if (points_ == 2) area_ = area;
  }
  void end() {
    if (points_ > 0 && writtenAt_ != points_) write(last_);
  }

 private:
  void write(const WayRow& row) {
    writtenAt_ = points_;
    try {
      main_->Execute(QStringLiteral("INSERT INTO [%1] (WayID, NodeID, TypNr, Lon, Lat, StreetID) VALUES (?,?,?,?,?,?)")
                         .arg(table_),
                     {row.wayId, row.nodeId, row.typNr, row.lon, row.lat, row.streetId});
    } catch (const VbError&) {
      // A refused row (a point stored twice) is left out, as the overview only thins.
    }
  }

  dao::Database* main_;
  QString table_;
  double threshold_;
  int points_ = 0;
  int writtenAt_ = 0;
  double area_ = 0;
  WayRow written_;
  WayRow last_;
};

// The rebuild of one tile, a bounded number of rows per step: the way tables of the levels 1 to
// 15 (boxes; overview copy of 1 to 6), the named nodes of the levels 1 to 6, then its boxes.
class TileRebuild {
 public:
  TileRebuild(OSMData& server, const QString& path)
      : server_(server), main_(*server.MainDB()), path_(path), tile_(dao::DBEngine::instance().OpenDatabase(path)) {}

  // True when the tile is done.
  bool step() {
    if (table_ == 0 || rows_.Eof()) {
      if (way_) way_->end();
      way_.reset();
      if (++table_ > kLevels + kOverviewLevels) {
        writeBoxes();
        return true;
      }
      rows_ = table_ <= kLevels
                  ? tile_.OpenRecordset(QStringLiteral("SELECT * FROM [%1] ORDER BY WayID, TypNr")
                                            .arg(LevelTableName(QStringLiteral("Level_"), table_)),
                                        dao::dbOpenForwardOnly)
                  : tile_.OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE Name Is Not Null")
                                            .arg(nodeTable()),
                                        dao::dbOpenForwardOnly);
      return false;
    }
    for (int n = 0; n < kRowsPerStep && !rows_.Eof(); ++n, rows_.MoveNext()) {
      if (table_ <= kLevels) {
        addWayRow();
      } else {
        addNamedNode();
      }
    }
    return false;
  }
  qint32 wayRows() const { return wayRows_; }

 private:
  QString nodeTable() const { return LevelTableName(QStringLiteral("Nodes_"), table_ - kLevels); }

  void addWayRow() {
    ++wayRows_;
    const WayRow row = readWayRow(rows_);
    boxes_[table_].extend(row.lon, row.lat);
    if (table_ > kOverviewLevels) return;
    if (!way_ || row.wayId != wayId_) {
      if (way_) way_->end();
      way_.emplace(main_, LevelTableName(QStringLiteral("Level_"), table_), kThreshold[table_ - 1]);
      wayId_ = row.wayId;
    }
    way_->add(row);
  }

  void addNamedNode() {
    try {
      main_.Execute(QStringLiteral("INSERT INTO [%1] (NodeID, Name, Lon, Lat, TypID) VALUES (?,?,?,?,?)").arg(nodeTable()),
                    {rows_.Fields(QStringLiteral("NodeID")).Value(), rows_.Fields(QStringLiteral("Name")).Value(),
                     rows_.Fields(QStringLiteral("Lon")).Value(), rows_.Fields(QStringLiteral("Lat")).Value(),
                     rows_.Fields(QStringLiteral("TypID")).Value()});
    } catch (const VbError&) {
      // A node of two tiles is kept once.
    }
  }

  void writeBoxes() {
    rows_ = dao::Recordset();
    dao::Workspace workspace = dao::DBEngine::instance().Workspaces(0);
    workspace.BeginTrans();
    try {
      for (int level = 1; level <= kLevels; ++level) {
        const LevelBox& box = boxes_[level];
        tile_.Execute(QStringLiteral("UPDATE [LevelInfo] SET TopLon=?, TopLat=?, BotLon=?, BotLat=? WHERE Level=?"),
                      {box.west, box.north, box.east, box.south, level});
        if (tile_.RecordsAffected() == 0) {
          server_.setLastError(server_.LastError() + QStringLiteral("* Read LevelInfo Error (%1/%2)")
                                                         .arg(QFileInfo(path_).completeBaseName())
                                                         .arg(level));
        }
      }
      workspace.CommitTrans();
    } catch (...) {
      workspace.Rollback();
      throw;
    }
    tile_.Close();
  }

  OSMData& server_;
  dao::Database& main_;
  QString path_;
  dao::Database tile_;
  int table_ = 0;  // 1 to 15: way tables; 16 to 21: node tables of the levels 1 to 6
  dao::Recordset rows_;
  std::optional<OverviewWay> way_;
  QVariant wayId_;
  std::array<LevelBox, kLevels + 1> boxes_;
  qint32 wayRows_ = 0;
};

// The whole rebuild: the tiles queued in DBChangeList one after the other, then the compaction of
// every file. A failure ends it with the main database opened anew and no compaction.
class RebuildRun {
 public:
  explicit RebuildRun(OSMData& server) : server_(server), running_(server.CompactRun) {
    server_.DBChangeList = QStringList{QString()};
    for (const QString& file : QDir(server_.mapFolder()).entryList({QStringLiteral("TL1*.mdb")}, QDir::Files, QDir::Name)) {
      if (IsTileName(file.chopped(4))) server_.AddChangedDB(QDir(server_.mapFolder()).filePath(file));
    }
    tiles_ = server_.DBChangeList.size() - 1;
    server_.MainDB()->SetBulkCache(true);  // the overview is written row by row
  }

  bool step() {
    if (compaction_) return compaction_->step();
    try {
      rebuildStep();
    } catch (const VbError& error) {
      tile_.reset();
      endBulkCache();
      server_.OSMDBMain(false);
      server_.OSMDBMain(true);
      server_.setLastError(QStringLiteral("Error by Rebuild DB / ") + error.description());
      failed_ = true;
      return true;
    }
    return false;
  }
  bool failed() const { return failed_; }
  // The way rows read; 0 when the rebuild failed.
  qint32 result() const { return failed_ ? 0 : rows_; }

 private:
  void rebuildStep() {
    if (tile_) {
      if (!tile_->step()) return;
      rows_ += tile_->wayRows();
      tile_.reset();
    }
    if (next_ <= tiles_ && !server_.StopOSM) {
      server_.setStatusTxt(QStringLiteral("Rebuild Database %1 of %2").arg(next_).arg(tiles_));
      tile_.emplace(server_, server_.DBChangeList[next_++]);
      return;
    }
    endBulkCache();
    server_.DBChangeList[0] = QStringLiteral("Go");
    server_.setStatusTxt(QStringLiteral("Compacting Database"));
    compaction_.emplace(server_, QString());
  }

  void endBulkCache() {
    if (dao::Database* main = server_.MainDB(); main != nullptr && main->IsOpen()) main->SetBulkCache(false);
  }

  OSMData& server_;
  ScopedFlag running_;
  qsizetype tiles_ = 0;
  qsizetype next_ = 1;
  std::optional<TileRebuild> tile_;
  std::optional<CompactionRun> compaction_;
  qint32 rows_ = 0;
  bool failed_ = false;
};

}  // namespace

qint32 OSMData::ReOrgDB() {
  timerJobs_.checkFree(QStringLiteral("ReOrgDB"));
  if (!DeleteMainDB()) {
    lastError_ = QStringLiteral("Error by Rebuild DB / ") + MainDBInUseText();
    return 0;
  }
  statusTxt_ = QStringLiteral("Rebuild OSM-Database");
  if (mainState_ == 0) OSMDBMain(true);
  if (mainState_ != 1) return 0;
  StopOSM = false;
  auto run = std::make_shared<RebuildRun>(*this);
  armJob(timerJobs_,
         {[run] { return run->step(); },
          [this, run] {
            if (!run->failed()) {
              setStopCache(false);
              lastError_.clear();
            }
            return QList<QVariant>{run->result()};
          }},
         QStringLiteral("ReOrgDB"));
  return 0;
}

}  // namespace korvian::mapserver
