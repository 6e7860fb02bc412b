#pragma once

#include "mapserver/core/databases/map_tables.h"

#include <QString>

#include <vector>

namespace korvian::mapserver {

// The map databases that no job of the server fills from the start but that the import and the
// map window need: the cities database, the relation index and the way index.
struct SideDatabase {
  QString fileName;  // in the map folder
  std::vector<TableDefinition> tables;
};
const std::vector<SideDatabase>& SideDatabases();

// Creates each side database that is missing from the map folder, empty, with its tables.
// Returns the failure report ("" when none).
QString CreateMissingSideDatabases(const QString& mapFolder);
// The same for one side database.
QString CreateMissingSideDatabase(const QString& mapFolder, const SideDatabase& side);

}  // namespace korvian::mapserver
