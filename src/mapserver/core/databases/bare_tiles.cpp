/*
 * Finds and deletes tile files that hold nothing. RemoveBareTiles scans the map folder by name,
 * opens the finished tiles to count their tables, and deletes each match along with its side
 * files.
 */
#include "mapserver/core/databases/bare_tiles.h"

#include "common/geo/tile_name.h"
#include "common/vb/vb_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvian::mapserver {
namespace {

const QString kUnfinished = QStringLiteral(".new");

// True when the tile file opens and holds no table; a file that cannot be read is left alone.
bool isBareTile(const QString& file) {
  try {
    dao::Database db = dao::DBEngine::instance().Workspaces(0).OpenDatabase(file, false, true);
    const bool bare = HoldsNoTables(db);
    db.Close();
    return bare;
  } catch (const VbError&) {
    // An engine error says nothing about the tables, so the file does not count as bare and is
    // kept.
    return false;
  }
}

}  // namespace

QString UnfinishedTileFile(const QString& tileFile) { return tileFile + kUnfinished; }

bool HoldsNoTables(dao::Database& db) { return db.TableDefs().Count() == 0; }

void RemoveDatabaseFile(const QString& file) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(file + QLatin1String(suffix));
}

QStringList RemoveBareTiles(const QString& mapFolder) {
  const QDir folder(mapFolder);
  QStringList removed;
  for (const QString& name : folder.entryList({QStringLiteral("TL*.mdb"), QStringLiteral("TL*.mdb") + kUnfinished},
                                              QDir::Files, QDir::Name)) {
    const QString file = folder.filePath(name);
    const bool unfinished = name.endsWith(kUnfinished);
    // "TL100947.mdb.new" loses ".new" and then ".mdb", so "TL100947" is tested; other files that
    // merely fit the pattern are passed over.
    if (!IsTileName(QFileInfo(unfinished ? name.chopped(kUnfinished.size()) : name).completeBaseName())) continue;
    // An unfinished file goes without being opened, whatever tables it already has.
    if (!unfinished && !isBareTile(file)) continue;
    RemoveDatabaseFile(file);
    removed << name;
  }
  return removed;
}

}  // namespace korvian::mapserver
