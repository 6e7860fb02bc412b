/*
 * Keeps a list in order of use and a hash from SQL text to list position. Both must hold the same
 * texts, so whatever adds or drops an entry changes both. The list owns the statements: a pointer
 * handed out dies when its entry is replaced, pushed out or cleared.
 */
#include "platform/dao/storage/statement_cache.h"

#include <sqlite3.h>

namespace korvian::dao::detail {

sqlite3_stmt* StatementCache::find(const QString& sql) {
  // A caller that runs one text again and again passes the same string: no hash of it then.
  const bool lastUsed = !entries_.empty() && entries_.front().first.constData() == sql.constData() &&
                        entries_.front().first.size() == sql.size();
  if (!lastUsed) {
    const auto found = bySql_.constFind(sql);
    if (found == bySql_.constEnd()) return nullptr;
    // Splicing moves the node without invalidating its iterator, so the position in the hash stays
    // right.
    entries_.splice(entries_.begin(), entries_, *found);
  }
  sqlite3_stmt* statement = entries_.front().second.get();
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return statement;
}

sqlite3_stmt* StatementCache::insert(const QString& sql, StatementPtr statement) {
  if (const auto found = bySql_.constFind(sql); found != bySql_.constEnd()) {
    entries_.erase(*found);
    bySql_.erase(found);
  }
  if (entries_.size() >= capacity_) {
    bySql_.remove(entries_.back().first);
    entries_.pop_back();
  }
  entries_.emplace_front(sql, std::move(statement));
  bySql_.insert(sql, entries_.begin());
  return entries_.front().second.get();
}

void StatementCache::clear() {
  bySql_.clear();
  entries_.clear();
}

}  // namespace korvian::dao::detail
