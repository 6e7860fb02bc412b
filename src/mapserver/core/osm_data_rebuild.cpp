// OSMData::ReOrgDB: the main database rebuilt from the tile databases. Each tile keeps all its
// tables and rows; its LevelInfo boxes are recomputed from its own way rows and rewritten in one
// transaction, so a reader in another process sees the old or the new boxes. The main database
// gets the thinned ways and the named nodes of the levels 1 to 6.
#include "common/tile_name.h"
#include "mapserver/core/map_tables.h"
#include "mapserver/core/osm_data.h"
#include "mapserver/core/scoped_flag.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace korvian::mapserver {
namespace {

constexpr int kLevels = 15;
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

}  // namespace

qint32 OSMData::ReOrgDB() {
  OSMDBMain(false);
  QFile::remove(DBFile);
  statusTxt_ = QStringLiteral("Rebuild OSM-Database");
  if (mainState_ == 0) OSMDBMain(true);
  if (mainState_ != 1) return 0;
  const ScopedFlag running(CompactRun);
  StopOSM = false;
  qint32 rows = 0;
  try {
    DBChangeList = QStringList{QString()};
    for (const QString& file : QDir(mapFolder()).entryList({QStringLiteral("TL1*.mdb")}, QDir::Files, QDir::Name)) {
      if (IsTileName(file.chopped(4))) AddChangedDB(QDir(mapFolder()).filePath(file));
    }
    const qsizetype tiles = DBChangeList.size() - 1;
    for (qsizetype i = 1; i <= tiles; ++i) {
      QCoreApplication::processEvents();
      if (StopOSM) break;
      statusTxt_ = QStringLiteral("Rebuild Database %1 of %2").arg(i).arg(tiles);
      rows += rebuildTile(DBChangeList[i]);
    }
  } catch (const VbError& error) {
    OSMDBMain(false);
    OSMDBMain(true);
    lastError_ = QStringLiteral("Error by Rebuild DB / ") + error.description();
    return 0;
  }
  DBChangeList[0] = QStringLiteral("Go");
  statusTxt_ = QStringLiteral("Compacting Database");
  CompactDB();
  setStopCache(false);
  lastError_.clear();
  return rows;
}

qint32 OSMData::rebuildTile(const QString& path) {
  dao::Database& main = *mainDb_;
  dao::Database tile = dao::DBEngine::instance().OpenDatabase(path);
  qint32 rows = 0;
  std::array<LevelBox, kLevels + 1> boxes;
  for (int level = 1; level <= kLevels; ++level) {
    const QString table = LevelTableName(QStringLiteral("Level_"), level);
    dao::Recordset source = tile.OpenRecordset(
        QStringLiteral("SELECT * FROM [%1] ORDER BY WayID, TypNr").arg(table), dao::dbOpenForwardOnly);
    std::optional<OverviewWay> way;
    QVariant wayId;
    for (; !source.Eof(); source.MoveNext()) {
      ++rows;
      const WayRow row = readWayRow(source);
      boxes[level].extend(row.lon, row.lat);
      if (level > kOverviewLevels) continue;
      if (!way || row.wayId != wayId) {
        if (way) way->end();
        way.emplace(main, table, kThreshold[level - 1]);
        wayId = row.wayId;
      }
      way->add(row);
    }
    if (way) way->end();
  }
  for (int level = 1; level <= kOverviewLevels; ++level) {
    const QString table = LevelTableName(QStringLiteral("Nodes_"), level);
    dao::Recordset nodes = tile.OpenRecordset(
        QStringLiteral("SELECT * FROM [%1] WHERE Name Is Not Null").arg(table), dao::dbOpenForwardOnly);
    for (; !nodes.Eof(); nodes.MoveNext()) {
      try {
        main.Execute(QStringLiteral("INSERT INTO [%1] (NodeID, Name, Lon, Lat, TypID) VALUES (?,?,?,?,?)").arg(table),
                     {nodes.Fields(QStringLiteral("NodeID")).Value(), nodes.Fields(QStringLiteral("Name")).Value(),
                      nodes.Fields(QStringLiteral("Lon")).Value(), nodes.Fields(QStringLiteral("Lat")).Value(),
                      nodes.Fields(QStringLiteral("TypID")).Value()});
      } catch (const VbError&) {
        // A node of two tiles is kept once.
      }
    }
  }
  dao::Workspace workspace = dao::DBEngine::instance().Workspaces(0);
  workspace.BeginTrans();
  try {
    for (int level = 1; level <= kLevels; ++level) {
      const LevelBox& box = boxes[level];
      tile.Execute(QStringLiteral("UPDATE [LevelInfo] SET TopLon=?, TopLat=?, BotLon=?, BotLat=? WHERE Level=?"),
                   {box.west, box.north, box.east, box.south, level});
      if (tile.RecordsAffected() == 0) {
        lastError_ += QStringLiteral("* Read LevelInfo Error (%1/%2)").arg(QFileInfo(path).completeBaseName()).arg(level);
      }
    }
    workspace.CommitTrans();
  } catch (...) {
    workspace.Rollback();
    throw;
  }
  tile.Close();
  return rows;
}

}  // namespace korvian::mapserver
