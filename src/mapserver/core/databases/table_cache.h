#pragma once

#include "common/run/clock.h"
#include "platform/dao/handles/dao.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace korvian::mapserver {

// A recordset handed out by OpenTableRecord. It keeps its database open as long as it lives,
// even when the idle pass removes the database from the cache meanwhile.
class TableRecord {
 public:
  TableRecord() = default;
  TableRecord(dao::Recordset recordset, std::shared_ptr<dao::Database> database)
      : recordset_(std::move(recordset)), database_(std::move(database)), valid_(true) {}
  explicit operator bool() const { return valid_; }
  dao::Recordset& operator*() { return recordset_; }
  dao::Recordset* operator->() { return &recordset_; }

 private:
  dao::Recordset recordset_;
  std::shared_ptr<dao::Database> database_;
  bool valid_ = false;
};

// A map database named by a caller: its cache key and file. fileName is empty when the name
// names no map database. Accepted: an absolute path; a tile name TL1<lon><lat>; "POI",
// "Relations" and their TL1 forms. The path of a tile in the map folder shares the tile's key;
// any other path is its own key, so one key always names one file.
struct ResolvedTable {
  QString key;
  QString fileName;
};
ResolvedTable ResolveTableName(const QString& tabName, const QString& mapFolder);
// The cache's form of a key: names without regard to case, paths as they are (two paths that
// differ in case name two files).
QString TableCacheKey(const QString& key);

// One entry of the open-database cache.
struct TableEntry {
  QString TabName;
  QString FileName;
  std::shared_ptr<dao::Database> DB;  // null when the opening failed
  qint64 LastAccessMs = 0;            // monotonic tick of the latest statement
  int StayOpen = 0;                   // seconds it may stay idle
  int Modus = 0;                      // the access it was opened with
};

// The open-database cache of one server object: databases opened by Modus (1-4 shared read-only,
// 5 and 15 shared writable, 10 exclusive), reused until idle for longer than their stay-open
// time, reopened when a stronger access is asked for.
class TableCache {
 public:
  explicit TableCache(const Clock& clock) : clock_(&clock) {}

  // The statement on the database; Modus 15 executes it (no recordset). Throws the engine's
  // VbError; a missing file gives an empty record and no entry.
  TableRecord run(const ResolvedTable& table, const QString& sqlText, int modus, int duration);
  // Closes the entries idle beyond their stay-open time; when the engine then holds more than
  // 130 open databases, also those idle for more than 5 seconds, and returns the number of
  // entries left.
  std::optional<int> idlePass();
  void closeAll();

  int count() const { return static_cast<int>(entries_.size()); }
  bool contains(const QString& key) const { return entries_.count(TableCacheKey(key)) != 0; }
  const TableEntry* entry(const QString& key) const;

 private:
  TableEntry& entryFor(const ResolvedTable& table, int modus, int duration);
  void closeIdle(qint64 idleMs, bool byStayOpen);

  const Clock* clock_;
  std::map<QString, TableEntry> entries_;  // by TableCacheKey
};

}  // namespace korvian::mapserver
