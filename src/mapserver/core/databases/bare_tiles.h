#pragma once

// Tile files that stand for a missing tile
// ========================================
// An import makes a new tile's file under a temporary name beside it, with all its tables, and
// gives it the tile's name only once it is whole and closed, so that a killed import never
// leaves a tile without its tables. A tile file that holds no table (left by a killed import of
// an earlier version) and a file left under the temporary name hold nothing: both stand for a
// missing tile and are removed.

#include "platform/dao/handles/dao.h"

#include <QString>
#include <QStringList>

namespace korvian::mapserver {

// The temporary name of a tile file being made.
QString UnfinishedTileFile(const QString& tileFile);
// True when the database holds none of its tables.
bool HoldsNoTables(dao::Database& db);
// Removes a database file with the engine's files beside it (the rollback journal, the
// write-ahead log and its index): a log left beside a file must never meet a new file of that name.
void RemoveDatabaseFile(const QString& file);
// Removes the tile files of the map folder that hold no table and those left unfinished; the
// names of the files removed.
QStringList RemoveBareTiles(const QString& mapFolder);

}  // namespace korvian::mapserver
