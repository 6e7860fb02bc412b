/*
 * Runs SQL on map databases through a cache of open handles. ResolveTableName turns a caller's
 * name into a key and a file, run gets or opens the entry for it, and the result carries the
 * database handle along with the recordset. idlePass drops entries by their last access; dropping
 * one releases only the cache's share, so a recordset still in use keeps its database open.
 */
#include "mapserver/core/databases/table_cache.h"

#include "common/files/file_functions.h"
#include "common/geo/tile_name.h"
#include "mapserver/core/databases/shared_database.h"

#include <QDir>
#include <QFileInfo>

namespace korvian::mapserver {
namespace {

constexpr int kWorkspaceLimit = 130;
constexpr qint64 kCrowdedIdleMs = 5000;
constexpr int kModusExecute = 15;
constexpr int kModusWrite = 5;
constexpr int kModusExclusive = 10;

// Gives the file's base name: "POI" and "TL1POI" both become "TL1POI", a tile name stays as it is,
// and anything else gives an empty string. The comparison with the two fixed names heeds case.
QString namedDatabase(const QString& name) {
  for (const QString& known : {QStringLiteral("POI"), QStringLiteral("Relations")}) {
    if (name == known || name == QStringLiteral("TL1") + known) return QStringLiteral("TL1") + known;
  }
  return IsTileName(name) ? name : QString();
}

std::shared_ptr<dao::Database> openFor(const QString& file, int modus) {
  dao::DBEngine& engine = dao::DBEngine::instance();
  dao::Database db;
  if (modus == kModusExclusive) {
    db = engine.OpenDatabase(file, true, false);
  } else if (modus == kModusWrite || modus == kModusExecute) {
    db = engine.OpenDatabase(file, false, false);
  } else if (modus >= 0 && modus <= 4) {
    db = engine.OpenDatabase(file, false, true);
  } else {
    // A modus outside the known ones, such as 7, opens nothing; run turns the null into error 91.
    return nullptr;
  }
  return ClosingHandle(std::move(db));
}

}  // namespace

ResolvedTable ResolveTableName(const QString& tabName, const QString& mapFolder) {
  if (QDir::isAbsolutePath(tabName)) {
    // Only the very file of a tile in the map folder shares the tile's key: one key, one file.
    const QFileInfo file(tabName);
    // Both folder paths are cleaned first, so "/maps/" and "/maps/x/.." count as the same folder.
    const bool tileOfMapFolder = file.suffix() == QStringLiteral("mdb") && IsTileName(file.completeBaseName()) &&
                                 QDir::cleanPath(file.path()) == QDir::cleanPath(mapFolder);
    return {tileOfMapFolder ? file.completeBaseName() : tabName, tabName};
  }
  const QString name = namedDatabase(tabName);
  if (name.isEmpty()) return {tabName, {}};
  return {name, QDir(mapFolder).filePath(name + QStringLiteral(".mdb"))};
}

QString TableCacheKey(const QString& key) {
  return QDir::isAbsolutePath(key) ? key : key.toLower();
}

const TableEntry* TableCache::entry(const QString& key) const {
  const auto found = entries_.find(TableCacheKey(key));
  return found == entries_.end() ? nullptr : &found->second;
}

// A reused entry keeps the stay-open time and modus of its opening; the duration passed in counts
// only when the database is opened.
TableEntry& TableCache::entryFor(const ResolvedTable& table, int modus, int duration) {
  const QString key = TableCacheKey(table.key);
  auto found = entries_.find(key);
  if (found != entries_.end()) {
    // Only the step from reading to writing counts: an entry opened with 2 is reopened for 15,
    // while one opened with 15 also serves 2.
    const bool stronger = found->second.Modus < kModusWrite && modus >= kModusWrite;
    const bool lost = !found->second.DB || !found->second.DB->IsOpen();
    if (!stronger && !lost) return found->second;
    // The old entry goes before the new opening, so the cache's own handle does not stand beside
    // the new one.
    entries_.erase(found);
  }
  TableEntry& entry = entries_[key];
  // The entry is stored with a null DB before the opening. If openFor throws, it stays that way,
  // and the next call finds it lost and tries again.
  entry = {table.key, table.fileName, nullptr, clock_->tickMs(), duration, modus};
  entry.DB = openFor(table.fileName, modus);
  return entry;
}

TableRecord TableCache::run(const ResolvedTable& table, const QString& sqlText, int modus,
                            int duration) {
  if (table.fileName.isEmpty() || !DateiExistiert(table.fileName)) return {};
  TableEntry& entry = entryFor(table, modus, duration);
  entry.LastAccessMs = clock_->tickMs();
  const std::shared_ptr<dao::Database> db = entry.DB;
  if (!db) throw VbError(91, QStringLiteral("Object variable or With block variable not set"));
  // The request is the call's own: a database opened for a query serves a later table request.
  if (modus == kModusExecute) {
    db->Execute(sqlText);
    return {};
  }
  const auto type = modus == 1 ? dao::dbOpenForwardOnly : dao::dbOpenDefault;
  return {db->OpenRecordset(sqlText, type), db};
}

void TableCache::closeIdle(qint64 idleMs, bool byStayOpen) {
  const qint64 now = clock_->tickMs();
  for (auto it = entries_.begin(); it != entries_.end();) {
    // StayOpen is widened before the multiplication, so a large number of seconds cannot overflow
    // int. A value of 20 allows 20000 ms, and only a longer idle time closes the entry.
    const qint64 limit = byStayOpen ? qint64(it->second.StayOpen) * 1000 : idleMs;
    it = now - it->second.LastAccessMs > limit ? entries_.erase(it) : std::next(it);
  }
}

std::optional<int> TableCache::idlePass() {
  closeIdle(0, true);
  // The count is the engine's, not this cache's, so databases opened elsewhere in the workspace
  // can also trigger the stricter pass.
  if (dao::DBEngine::instance().Workspaces(0).DatabaseCount() <= kWorkspaceLimit) return std::nullopt;
  closeIdle(kCrowdedIdleMs, false);
  return count();
}

void TableCache::closeAll() { entries_.clear(); }

}  // namespace korvian::mapserver
