/*
 * Describes the tables of the map databases as plain data and touches no database itself. A mode
 * number yields either table definitions from TablesOfMode or, for the tile and the cache, a list
 * of further modes from PartsOfMode; each function returns an empty list for the other's modes.
 * Small builders hold the shapes that several tables share, and family repeats one shape for the
 * 15 levels. make_table.cpp creates, checks and repairs tables from these definitions, so a change
 * here also alters which existing tiles count as whole.
 */
#include "mapserver/core/databases/map_tables.h"

namespace korvian::mapserver {
namespace {

using dao::dbBoolean;
using dao::dbByte;
using dao::dbDate;
using dao::dbDouble;
using dao::dbInteger;
using dao::dbLong;
using dao::dbSingle;
using dao::dbText;

// A width of 0 stands for the full 255 characters. zeroLength decides whether the column accepts
// an empty string.
ColumnDefinition text(const char* name, bool zeroLength, int width = 0) {
  return {QString::fromLatin1(name), dbText, width, zeroLength};
}
ColumnDefinition column(const char* name, dao::DataType type) { return {QString::fromLatin1(name), type}; }
// Indexes are not primary unless asked for, so such an index lets values repeat.
IndexDefinition index(const char* name, QStringList fields, bool primary = false) {
  return {QString::fromLatin1(name), std::move(fields), primary};
}

// insertRows in make_table.cpp writes the LevelInfo rows with its own 1 to 15, so the two ranges
// must change together.
constexpr int kLevels = 15;

// Copies the shape for each level and replaces the name, so whatever name the shape carries is
// lost.
std::vector<TableDefinition> family(const QString& prefix, const TableDefinition& shape) {
  std::vector<TableDefinition> tables;
  for (int level = 1; level <= kLevels; ++level) {
    tables.push_back(shape);
    tables.back().name = LevelTableName(prefix, level);
  }
  return tables;
}

TableDefinition levelNodes() {
  // The name stays empty because family fills it in. Node numbers are Double since a Long ends at
  // 2147483647, while a Double holds whole numbers exactly up to 2^53.
  return {{},
          {column("NodeID", dbDouble), text("Name", false, 100), column("Lon", dbLong),
           column("Lat", dbLong), column("POP", dbDouble), column("TypID", dbLong)},
          {index("Name", {"Name"}), index("NodeID", {"NodeID"}, true)}};
}

// Base of both the Level_ tables and NavData. A way's points are told apart by TypNr, as the
// primary key is the pair of WayID and TypNr.
TableDefinition wayPoints(const char* name) {
  return {QString::fromLatin1(name),
          {column("WayID", dbLong), column("NodeID", dbDouble), column("TypNr", dbLong),
           column("Lon", dbLong), column("Lat", dbLong), column("StreetID", dbLong)},
          {index("SortName", {"WayID", "TypNr"}, true)}};
}

// Shares the Level_ names with the tile's tables but has other columns and a key that begins with
// TypID. The two kinds cannot stand in one database, where the second would be refused as
// existing.
TableDefinition cacheLevel() {
  return {{},
          {column("WayID", dbLong), column("TypID", dbLong), column("PointNr", dbInteger),
           column("NodeID", dbDouble), column("Lon", dbLong), column("Lat", dbLong),
           column("LonIndex", dbLong), column("LatIndex", dbLong), column("Buffered", dbByte)},
          {index("SortName", {"TypID", "WayID", "PointNr"}, true), index("LonIndex", {"LonIndex"}),
           index("LatIndex", {"LatIndex"})}};
}

// Common to the tile's and the cache's POIData, which differ in their indexes and in the Buffered
// column that the cache adds.
std::vector<ColumnDefinition> poiColumns() {
  return {column("NodeID", dbDouble), column("POIID", dbLong), text("POIName", true),
          text("POIInfo", true),      column("Lon", dbLong),   column("Lat", dbLong)};
}

}  // namespace

// Pads to two digits, so 3 gives "03" and 12 gives "12", and names sorted as text follow the level
// order.
QString LevelTableName(const QString& prefix, int level) {
  return prefix + QString::number(level).rightJustified(2, QLatin1Char('0'));
}

// Tables come back in the order in which they are made. An unknown mode, or one made of parts,
// gives an empty list, so MakeTable then has no step to run and reports nothing.
std::vector<TableDefinition> TablesOfMode(int mode) {
  switch (mode) {
    case kModeNodeTmp:
      return {{QStringLiteral("NodeTmp"),
               {column("NodeID", dbDouble), column("Lat", dbLong), column("Lon", dbLong),
                column("NodeTyp", dbLong), column("Edited", dbByte), text("Ways", true),
                // the node's roles in the map databases, recorded after an update
                text("Level", true), column("POI", dbBoolean), column("City", dbBoolean),
                column("OSMData", dbBoolean)},
               {index("NodeID", {"NodeID"}, true)}}};
    case kModeNodes:
      return family(QStringLiteral("Nodes_"), levelNodes());
    case kModeStreets: {
      // The one auto-increment column in these definitions: the database numbers the streets
      // itself.
      ColumnDefinition id = column("StreetID", dbLong);
      id.autoIncrement = true;
      return {{QStringLiteral("Streets"),
               {id, text("Name", true), text("PLZ", true)},
               {index("StreetID", {"StreetID"}, true), index("Name", {"Name"})}}};
    }
    case kModeLevels:
      // The empty name is a placeholder that family overwrites with Level_01 to Level_15.
      return family(QStringLiteral("Level_"), wayPoints(""));
    case kModeInfo:
      // Both tables are filled by INSERT statements without column names, so the number and order
      // of these columns must match the values in make_table.cpp. Version holds at most 5
      // characters; "2.97" takes 4. Without an index, repeated rows are accepted.
      return {{QStringLiteral("InfoDB"),
               {text("Version", false, 5), column("OSMData", dbDate), column("InfoDate", dbDate),
                text("Status", false, 25), text("Note", true)},
               {}},
              {QStringLiteral("Licence"),
               {text("licence", false), text("original", false), text("info", false)},
               {}}};
    case kModeNavData: {
      // Extends the level shape, so a column added to wayPoints appears here as well. NodeTyp goes
      // behind the shared columns, and the second index finds rows by node.
      TableDefinition nav = wayPoints("NavData");
      nav.columns.push_back(column("NodeTyp", dbLong));
      nav.indexes.push_back(index("NodeID", {"NodeID"}));
      return {nav};
    }
    case kModeLevelInfo:
      // The rows are inserted by position here too: level, west, north, east, south and Cached.
      // The primary key keeps one row for each level.
      return {{QStringLiteral("LevelInfo"),
               {column("Level", dbInteger), column("TopLon", dbLong), column("TopLat", dbLong),
                column("BotLon", dbLong), column("BotLat", dbLong), column("Cached", dbInteger)},
               {index("Level", {"Level"}, true)}}};
    case kModeNavRestrictions:
      return {{QStringLiteral("NavRestrictions"),
               {column("RelID", dbLong), column("fromWayID", dbLong), column("viaID", dbDouble),
                column("toWayID", dbLong), column("Restriction", dbBoolean),
                text("RestrictionTyp", false)},
               {index("SortName", {"fromWayID", "viaID"})}}};
    case kModeNavSigns:
      return {{QStringLiteral("NavSigns"),
               {column("RelID", dbLong), column("toWayID", dbLong), column("fromWayID", dbLong),
                column("viaID", dbDouble), text("Name", false)},
               {index("toWayID", {"toWayID"})}}};
    case kModeTilePoi:
      // POIID is indexed without being a key, so many rows may share one. The cache's table is
      // keyed by NodeID instead and takes each node once.
      return {{QStringLiteral("POIData"), poiColumns(), {index("POIID", {"POIID"})}}};
    case kModeCacheNodes:
      return {{QStringLiteral("Nodes"),
               {column("NodeID", dbDouble), text("Name", true), column("Lon", dbLong),
                column("Lat", dbLong), column("Level", dbLong), column("POP", dbDouble),
                column("TypID", dbLong), text("PLZ", true), column("Buffered", dbByte)},
               {index("NodeID", {"NodeID"}, true)}}};
    case kModeCacheLevels:
      return family(QStringLiteral("Level_"), cacheLevel());
    case kModeCacheWays:
      return {{QStringLiteral("Ways"),
               {column("WayID", dbLong), text("Name", true), text("PLZ", true),
                column("StreetTyp", dbLong), column("Lon", dbLong), column("Lat", dbLong)},
               {index("WayID", {"WayID"}, true), index("Name", {"Name"})}}};
    case kModeCacheNav:
      return {{QStringLiteral("Nav"),
               {column("Number", dbLong), column("Lon", dbLong), column("Lat", dbLong),
                column("NodeID", dbDouble), column("WayID", dbLong), column("TypID", dbLong),
                column("StreetID", dbLong), column("Status", dbInteger), column("Winkel", dbLong),
                column("PTime", dbSingle), column("PDist", dbSingle), text("Strasse", true),
                text("Anweisung", true), text("Schild", true)},
               {index("Number", {"Number"}, true), index("NodeID", {"NodeID"})}}};
    case kModeCachePoi: {
      // A fresh copy of the shared columns, so adding Buffered leaves the tile's table unchanged.
      std::vector<ColumnDefinition> columns = poiColumns();
      columns.push_back(column("Buffered", dbByte));
      return {{QStringLiteral("POIData"), columns, {index("NodeID", {"NodeID"}, true)}}};
    }
    default:
      return {};
  }
}

// Lists the modes whose tables together make up a tile or a cache. No two parts of one list may
// define the same table name: the second would be refused as existing, which MakeTable does not
// count as a failure.
std::vector<int> PartsOfMode(int mode) {
  switch (mode) {
    case kModeTile:
      // CompleteTile and IsWholeTile walk this list too. A part added here makes existing tiles
      // incomplete until CompleteTile has given them its tables.
      return {kModeNodes,      kModeStreets,         kModeLevels,   kModeInfo,  kModeNavData,
              kModeLevelInfo, kModeNavRestrictions, kModeNavSigns, kModeTilePoi};
    case kModeCache:
      // The info mode is shared with the tile, so a cache also gets InfoDB and Licence, the latter
      // with its row.
      return {kModeCacheNodes, kModeCacheLevels, kModeCacheWays, kModeCacheNav, kModeCachePoi,
              kModeInfo};
    default:
      return {};
  }
}

}  // namespace korvian::mapserver
