#pragma once

#include "platform/dao/storage/dao_types.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace korvian::mapserver {

// The table definitions of the map databases, by the mode numbers of MakeTable.
struct ColumnDefinition {
  QString name;
  dao::DataType type;
  int width = 0;            // Text only; 0 gives the engine's largest width
  bool zeroLength = false;  // Text only: "" accepted
  bool autoIncrement = false;
};

struct IndexDefinition {
  QString name;
  QStringList fields;
  bool primary = false;
};

struct TableDefinition {
  QString name;
  std::vector<ColumnDefinition> columns;
  std::vector<IndexDefinition> indexes;
};

// Modes that make tables (not the file modes 1 and 15 nor the composite mode 18).
enum SchemaMode : int {
  kModeNodeTmp = 1,
  kModeNodes = 2,
  kModeStreets = 3,
  kModeLevels = 4,
  kModeInfo = 5,
  kModeNavData = 6,
  kModeLevelInfo = 7,
  kModeNavRestrictions = 8,
  kModeNavSigns = 9,
  kModeTilePoi = 10,
  kModeTile = 15,
  kModeCache = 18,
  kModeCacheNodes = 20,
  kModeCacheLevels = 21,
  kModeCacheWays = 22,
  kModeCacheNav = 23,
  kModeCachePoi = 24,
};

// The tables a table mode makes, in order (families expanded to their fifteen levels); empty
// for any other mode.
std::vector<TableDefinition> TablesOfMode(int mode);

// The modes a composite mode runs, in order: a tile (15) and the display cache (18).
std::vector<int> PartsOfMode(int mode);

// "Nodes_" / "Level_" followed by the level in two digits.
QString LevelTableName(const QString& prefix, int level);

}  // namespace korvian::mapserver
