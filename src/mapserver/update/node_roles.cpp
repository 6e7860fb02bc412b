/*
 * Finds out which level tables of the tile and main databases hold a node, and writes the answer
 * into the temporary node rows. FindNodeSub walks the selected rows of one open database after
 * another, names the tile from the row's position and hands a fresh NodeRoles to FindNodeLevel,
 * which fills it by existence queries. The row is then updated in place. A VbError ends just the
 * step it arose in, so the walk goes on.
 */
#include "mapserver/update/node_roles.h"

#include "common/geo/tile_name.h"
#include "common/vb/vb_error.h"
#include "mapserver/core/databases/map_tables.h"

#include <algorithm>

namespace korvian::mapserver {
namespace {

constexpr int kLevels = 15;
constexpr int kMainLevels = 5;
constexpr int kLowLevels = 6;  // levels below this reach the main database

bool holds(dao::Database& db, const QString& table, double nodeId) {
  dao::Recordset rows = db.OpenRecordset(QStringLiteral("SELECT NodeID FROM [%1] WHERE NodeID=?").arg(table),
                                         dao::dbOpenForwardOnly, 0, {nodeId});
  return !rows.Eof();
}

QString twoDigits(int level) { return QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0')); }

}  // namespace

void FindNodeLevel(const NodeRoleDatabases& databases, const QString& tabName, double nodeId, const QString& waysTxt,
                   NodeRoles& roles) {
  dao::Database* tile = databases.existingTile(tabName);
  if (!tile) return;
  // The start value is no low level, so a node found in no table leaves lowest at 15 and the main
  // database is not queried.
  int lowest = kLevels;
  if (waysTxt.isEmpty()) {
    if (holds(*tile, QStringLiteral("POIData"), nodeId)) roles.POI = true;
    if (!roles.POI) {
      // Searched from 15 down with a stop at the first hit: a node in levels 3 and 6 gets 06, and
      // lowest becomes 6, too high to set OSMData below.
      for (int level = kLevels; level >= 1; --level) {
        if (!holds(*tile, LevelTableName(QStringLiteral("Nodes_"), level), nodeId)) continue;
        roles.LevelTxt = twoDigits(level);
        roles.City = true;
        lowest = std::min(lowest, level);
        break;
      }
      if (lowest < kLowLevels) roles.OSMData = true;
    }
  }
  for (int level = 1; level <= kLevels; ++level) {
    if (!holds(*tile, LevelTableName(QStringLiteral("Level_"), level), nodeId)) continue;
    // Whole entries are compared, so a level already named by the node table is not added twice:
    // 08 followed by way levels 5, 8 and 10 gives 08 05 10.
    if (!roles.LevelTxt.split(u' ').contains(twoDigits(level))) roles.LevelTxt += QLatin1Char(' ') + twoDigits(level);
    lowest = std::min(lowest, level);
  }
  if (lowest < kLowLevels && databases.main && databases.main->IsOpen()) {
    for (int level = 1; level <= kMainLevels; ++level) {
      if (holds(*databases.main, LevelTableName(QStringLiteral("Level_"), level), nodeId)) roles.OSMData = true;
    }
  }
  while (roles.LevelTxt.startsWith(u' ')) roles.LevelTxt.remove(0, 1);
}

qint64 FindNodeSub(const std::vector<dao::Database*>& nodeDatabases, const NodeRoleDatabases& databases,
                   const std::function<void(qint64 count)>& progress,
                   const std::function<void(const QString&)>& logError) {
  const auto guarded = [&](auto step) {
    try {
      step();
    } catch (const VbError& error) {
      logError(QStringLiteral("Fehler FindeNodeSub: ") + error.description());
    }
  };
  qint64 count = 0;
  for (dao::Database* db : nodeDatabases) {
    if (!db || !db->IsOpen()) continue;
    dao::Recordset rows;
    guarded([&] {
      // Len of a null Level is null, so a row with a null level list is not selected.
      rows = db->OpenRecordset(QStringLiteral("SELECT * FROM NodeTmp WHERE Edited=0 AND Len(Level)=0"),
                               dao::dbOpenDynaset);
    });
    // A failed query leaves the recordset closed, and the walk passes on to the next database.
    if (!rows.IsOpen()) continue;
    for (; !rows.Eof(); rows.MoveNext()) {
      NodeRoles roles;
      QString ways;
      bool onOneWay = true;
      guarded([&] {
        ways = rows.Fields(QStringLiteral("Ways")).toString();
        // A list of 7 is one way, 7 8 is two; an empty list counts as done as well.
        onOneWay = ways.isEmpty() || ways.split(u' ').size() <= 1;
        FindNodeLevel(
            databases,
            TileNameAt(rows.Fields(QStringLiteral("Lon")).toDouble(), rows.Fields(QStringLiteral("Lat")).toDouble()),
            rows.Fields(QStringLiteral("NodeID")).toDouble(), ways, roles);
      });
      ++count;
      guarded([&] {
        rows.Edit();
        rows.Fields(QStringLiteral("POI")) = roles.POI;
        rows.Fields(QStringLiteral("City")) = roles.City;
        rows.Fields(QStringLiteral("OSMData")) = roles.OSMData;
        if (onOneWay) rows.Fields(QStringLiteral("Edited")) = 1;
        rows.Fields(QStringLiteral("Level")) = roles.LevelTxt;
        rows.Fields(QStringLiteral("Ways")) = ways;
        rows.Update();
      });
      progress(count);
    }
    rows.Close();
  }
  return count;
}

}  // namespace korvian::mapserver
