/*
 * Empties the area that an extract is about to fill, so old rows do not stay beside the new ones.
 * DeleteData builds the list of level tables once and hands it to clearTables, first for the main
 * database and then for each tile that can be opened.
 */
#include "mapserver/import/delete_data.h"

#include "common/geo/tile_name.h"
#include "common/vb/vb_error.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/import/tile_files.h"

namespace korvian::mapserver {
namespace {

// The leading space separates it from the table name; the placeholders take longitudes first, then
// latitudes, as bounds lists them.
const QString kInBox = QStringLiteral(" WHERE (Lon Between ? and ?) and (Lat Between ? and ?)");

void clearTables(ImportContext& context, dao::Database& db, const QStringList& tables, const ImportBox& box) {
  const QVariantList bounds{box.minLon, box.maxLon, box.minLat, box.maxLat};
  for (const QString& table : tables) {
    // Caught per table, so one failing table is reported and the others are still cleared.
    try {
      db.Execute(QStringLiteral("DELETE * FROM [%1]").arg(table) + kInBox, bounds);
    } catch (const VbError& error) {
      context.errors.report(QStringLiteral("Error by Delete Data / ") + error.description());
    }
  }
}

}  // namespace

void DeleteData(ImportContext& context, const ImportBox& box) {
  context.server.setStatusTxt(QStringLiteral("Clearing old OSM-Data.."));
  QStringList levelTables;
  for (int level = 1; level <= kLevels; ++level) {
    levelTables << LevelTableName(QStringLiteral("Nodes_"), level) << LevelTableName(QStringLiteral("Level_"), level);
  }
  if (dao::Database* main = context.server.MainDB()) clearTables(context, *main, levelTables, box);
  const QStringList tiles = GiveTileList(box.minLon, box.maxLat, box.maxLon, box.minLat);
  for (const QString& tileName : tiles) {
    if (tileName.isEmpty()) continue;
    dao::Database* tile = nullptr;
    try {
      tile = context.tiles.open(tileName, true);
    } catch (const VbError& error) {
      context.errors.report(QStringLiteral("Error by Delete Data / ") + error.description());
    }
    // Null after a failed open too, which the handler has already reported.
    if (!tile) continue;
    clearTables(context, *tile, QStringList{QStringLiteral("NavData"), QStringLiteral("POIData")} + levelTables, box);
  }
}

}  // namespace korvian::mapserver
