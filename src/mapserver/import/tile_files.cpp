#include "mapserver/import/tile_files.h"

#include "common/tile_name.h"
#include "common/vb_error.h"
#include "mapserver/core/bare_tiles.h"
#include "mapserver/core/map_tables.h"
#include "mapserver/core/osm_data.h"
#include "platform/dao/discard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace korvian::mapserver {

QString TileFiles::tileNameAt(double lon, double lat) {
  return TileNameAt(lon, lat);
}

QString TileFiles::fileOf(const QString& tileName) const {
  return QDir(server_.mapFolder()).filePath(tileName + QStringLiteral(".mdb"));
}

dao::Database* TileFiles::open(const QString& tileName, bool onlyExisting) {
  if (!IsTileName(tileName)) throw VbError(3044, QStringLiteral("no tile name: %1").arg(tileName.left(40)));
  if (const auto found = open_.find(tileName); found != open_.end()) return &found->second;
  const QString file = fileOf(tileName);
  if (onlyExisting && !QFileInfo::exists(file)) return nullptr;
  if (open_.size() >= kMaxOpen) closeAll();
  if (!QFileInfo::exists(file)) makeWhole(file);
  dao::Database db = openFile(file);
  if (HoldsNoTables(db)) {
    // left by a killed import of an earlier version: it stands for a missing tile
    db.Close();
    RemoveDatabaseFile(file);
    if (onlyExisting) return nullptr;
    makeWhole(file);
    db = openFile(file);
  }
  server_.AddChangedDB(file);
  return &open_.emplace(tileName, db).first->second;
}

dao::Database TileFiles::openFile(const QString& file) {
  dao::Database db;
  const QString before = server_.LastError();
  server_.MakeTable(kModeTile, db, file);
  if (!db.IsOpen()) {
    const QString failure = failureSince(before);
    throw VbError(3044, QStringLiteral("%1 could not be opened %2").arg(QFileInfo(file).fileName(), failure));
  }
  return db;
}

// The file with all its tables under the temporary name, closed, then renamed: the tile's name
// never stands for a file without its tables. A file that cannot be made whole (a full disk) is
// dropped with what it could not take.
void TileFiles::makeWhole(const QString& file) {
  const QString unfinished = UnfinishedTileFile(file);
  RemoveDatabaseFile(unfinished);
  const QString before = server_.LastError();
  dao::Database db;
  const int failures = server_.MakeTable(kModeTile, db, unfinished);
  try {
    if (failures > 0 || !db.IsOpen()) {
      const QString failure = failureSince(before);
      throw VbError(3044, QStringLiteral("%1 could not be made %2").arg(QFileInfo(file).fileName(), failure));
    }
    db.Close();
  } catch (const VbError&) {
    dao::DiscardPendingWrites(unfinished);
    if (db.IsOpen()) db.Close();
    RemoveDatabaseFile(unfinished);
    throw;
  }
  // The tile is missing here: this removes only a log an earlier file of its name left beside it.
  RemoveDatabaseFile(file);
  if (!QFile::rename(unfinished, file)) {
    RemoveDatabaseFile(unfinished);
    throw VbError(3044,
                  QStringLiteral("%1 could not be made: the new file cannot be renamed").arg(QFileInfo(file).fileName()));
  }
}

// What MakeTable appended to LastError since it held before, taken out of LastError again.
QString TileFiles::failureSince(const QString& before) {
  const QString failure = server_.LastError().mid(before.size());
  server_.setLastError(before);
  return failure;
}

TileFiles::~TileFiles() {
  try {
    closeAll();
  } catch (const VbError&) {
    // the run that owned the tiles has ended; its failure was reported where it happened
  }
}

void TileFiles::closeAll() {
  dao::DBEngine::instance().Idle();
  std::optional<VbError> failure;
  for (auto& [name, db] : open_) {
    try {
      if (db.IsOpen()) db.Close();
    } catch (const VbError& error) {
      if (!failure) failure = error;
      dao::DiscardPendingWrites(fileOf(name));
      db.Close();
    }
  }
  open_.clear();
  if (failure) throw *failure;
}

}  // namespace korvian::mapserver
