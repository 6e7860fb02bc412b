#include "mapserver/import/tile_files.h"

#include "common/files/durable_replace.h"
#include "common/geo/tile_name.h"
#include "common/vb/vb_error.h"
#include "mapserver/core/databases/bare_tiles.h"
#include "mapserver/core/databases/damaged_tiles.h"
#include "mapserver/core/databases/make_table.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "platform/dao/connection/discard.h"
#include "platform/dao/storage/jet_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace korvian::mapserver {

QString TileFiles::tileNameAt(double lon, double lat) {
  return TileNameAt(lon, lat);
}

bool TileFiles::openInSteps(const QString& tileName) {
  if (open_.contains(tileName)) return true;
  if (!IsTileName(tileName)) throw VbError(3044, QStringLiteral("no tile name: %1").arg(tileName.left(40)));
  const QString file = fileOf(tileName);
  if (!QFileInfo::exists(file)) {
    makeWhole(file);
    // the run has written into the map: an end before the next step leaves it incomplete
    server_.AddChangedDB(file);
    return false;
  }
  (void)open(tileName);
  return true;
}

QString TileFiles::fileOf(const QString& tileName) const {
  return QDir(server_.mapFolder()).filePath(tileName + QStringLiteral(".mdb"));
}

dao::Database* TileFiles::open(const QString& tileName, bool onlyExisting) {
  if (!IsTileName(tileName)) throw VbError(3044, QStringLiteral("no tile name: %1").arg(tileName.left(40)));
  if (const auto found = open_.find(tileName); found != open_.end()) {
    found->second.lastUse = ++uses_;
    return &found->second.db;
  }
  const QString file = fileOf(tileName);
  if (onlyExisting && !QFileInfo::exists(file)) return nullptr;
  if (open_.size() >= kMaxOpen) closeLeastUsed();
  std::optional<dao::Database> first = openUnlessDamaged(file);
  if (!QFileInfo::exists(file)) makeWhole(file);
  std::optional<dao::Database> opened = openExisting(file, std::move(first));
  if (!opened) {
    // left by a killed import of an earlier version: it stands for a missing tile
    RemoveDatabaseFile(file);
    if (onlyExisting) return nullptr;
    makeWhole(file);
    opened = openFile(file);
  }
  server_.AddChangedDB(file);
  return &open_.emplace(tileName, OpenTile{*opened, ++uses_}).first->second.db;
}

// The existing tile file opened as the writers open it. One that the engine cannot read as a
// database is set aside and stands for a missing tile then, but only while no other process
// holds it (its exclusive opening meets the damage too). Any other failure (a file another
// process holds, one that cannot be read for want of rights) is left to the tile's own opening,
// which reports it. The handle of a readable file is held for that opening (openExisting), which
// then shares its connection instead of making a second one.
std::optional<dao::Database> TileFiles::openUnlessDamaged(const QString& file) {
  if (!QFileInfo::exists(file)) return std::nullopt;
  dao::Workspace workspace = dao::DBEngine::instance().Workspaces(0);
  try {
    return workspace.OpenDatabase(file);
  } catch (const VbError& error) {
    if (error.number() != dao::errUnrecognizedFormat) return std::nullopt;
  }
  const QString name = QFileInfo(file).fileName();
  try {
    workspace.OpenDatabase(file, true).Close();
    return std::nullopt;  // readable after all: the tile's own opening goes on with it
  } catch (const VbError& error) {
    if (error.number() != dao::errUnrecognizedFormat) {
      // damaged all the same: the map says so until an import can set it aside
      MarkTileDamaged(server_.mapFolder(), QFileInfo(file).completeBaseName());
      server_.FehlerLog(QStringLiteral("%1 is damaged and held by another process: not set aside").arg(name));
      return std::nullopt;
    }
  }
  if (SetDamagedTileAside(file)) {
    server_.FehlerLog(QStringLiteral("%1 is damaged: set aside as %2, the tile is made anew")
                          .arg(name, QFileInfo(DamagedTileAside(file)).fileName()));
  } else {
    server_.FehlerLog(QStringLiteral("%1 is damaged and cannot be set aside").arg(name));
  }
  return std::nullopt;
}

// The tile, whole: what it lacks is made (MakeTable); a tile whose own rows stand in the way of
// that (a key over rows that repeat it) is made anew. Empty for a tile file without tables. A
// failure of the disk or of a lock raises and leaves the tile as it was.
std::optional<dao::Database> TileFiles::openExisting(const QString& file, std::optional<dao::Database> first) {
  dao::Database db = openFile(file);
  // Closed once db shares its connection, before anything below may replace the file.
  if (first) first->Close();
  if (HoldsNoTables(db)) {
    db.Close();
    return std::nullopt;
  }
  if (IsWholeTile(db)) return db;
  QString scratch;
  SchemaContext context{scratch, ServerVersion(), server_.clock().now().date(), std::nullopt};
  try {
    CompleteTile(db, context);
    return db;
  } catch (const VbError& error) {
    db.Close();
    if (!StandsInTheWay(error.number())) {
      throw VbError(error.number(), QStringLiteral("%1 could not be repaired: %2").arg(QFileInfo(file).fileName(), error.description()));
    }
    remake(file, error.description());
  }
  return openFile(file);
}

// Failures that the tile's own content causes, which no second try mends.
bool TileFiles::StandsInTheWay(int number) {
  switch (number) {
    case dao::errDuplicateKey:
    case dao::errNullInKey:
    case dao::errPrimaryKeyExists:
    case dao::errIndexExists:
    case dao::errFieldExists:
    case dao::errFieldDefinedTwice:
    case dao::errTypeConversion:
      return true;
    default:
      return false;
  }
}

// The tile made anew in the place of one that cannot be repaired; its rows are lost, which the
// error log records.
void TileFiles::remake(const QString& file, const QString& why) {
  makeWhole(file);
  server_.FehlerLog(QStringLiteral("%1 could not be repaired and was made anew: %2").arg(QFileInfo(file).fileName(), why));
}

dao::Database TileFiles::openFile(const QString& file) {
  dao::Database db;
  const QString before = server_.LastError();
  const int failures = server_.MakeTable(kModeTile, db, file);
  if (!db.IsOpen()) {
    const QString failure = failureSince(before);
    throw VbError(3044, QStringLiteral("%1 could not be opened %2").arg(QFileInfo(file).fileName(), failure));
  }
  // A repair that failed is judged by the caller on the tile itself.
  if (failures > 0) failureSince(before);
  return db;
}

// The file with all its tables under the temporary name, closed, then renamed: the tile's name
// never stands for a file without its tables, not even after a power cut. A file that cannot be
// made whole (a full disk) is dropped with what it could not take.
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
  // The tile is missing here, or one that cannot be repaired is replaced; otherwise this removes
  // only a log an earlier file of its name left beside it.
  RemoveDatabaseFile(file);
  if (!replaceFileDurably(unfinished, file)) {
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
  while (!closeNext()) {
  }
}

bool TileFiles::closeNext() {
  if (!open_.empty()) {
    dao::DBEngine::instance().Idle();
    closeOne(open_.begin());
  }
  if (!open_.empty()) return false;
  if (closeFailure_) {
    const VbError failure = *closeFailure_;
    closeFailure_.reset();
    throw failure;
  }
  return true;
}

// The tile leaves the open ones whatever its close raises.
// A failure of its close is raised at once.
void TileFiles::closeLeastUsed() {
  dao::DBEngine::instance().Idle();
  closeOne(std::min_element(open_.begin(), open_.end(),
                            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; }));
  if (closeFailure_) {
    const VbError failure = *closeFailure_;
    closeFailure_.reset();
    throw failure;
  }
}

void TileFiles::closeOne(std::map<QString, OpenTile>::iterator tile) {
  const QString name = tile->first;
  dao::Database db = tile->second.db;
  open_.erase(tile);
  try {
    if (db.IsOpen()) db.Close();
  } catch (const VbError& error) {
    if (!closeFailure_) closeFailure_ = error;
    dao::DiscardPendingWrites(fileOf(name));
    db.Close();
  }
}

}  // namespace korvian::mapserver
