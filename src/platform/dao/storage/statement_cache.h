#pragma once

#include "platform/dao/storage/sqlite_statement.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <list>
#include <utility>

namespace korvian::dao::detail {

// Prepared statements of one connection kept for reuse, looked up by their SQL text. Holds at
// most a fixed number; the one used longest ago goes first.
class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity = 64) : capacity_(std::max<std::size_t>(capacity, 1)) {}

  // The statement kept for sql, reset and with its bindings cleared; nullptr when none is kept.
  sqlite3_stmt* find(const QString& sql);
  // Keeps statement for sql and hands it back.
  sqlite3_stmt* insert(const QString& sql, StatementPtr statement);
  // Finalizes every kept statement.
  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  using Entries = std::list<std::pair<QString, StatementPtr>>;  // most recently used first

  std::size_t capacity_;
  Entries entries_;
  QHash<QString, Entries::iterator> bySql_;
};

}  // namespace korvian::dao::detail
