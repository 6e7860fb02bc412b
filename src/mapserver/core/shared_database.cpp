/*
 * Lets several users in the process share one open database per file. The table holds weak
 * references only, so the last user to let go closes the database.
 */
#include "mapserver/core/shared_database.h"

#include <QFileInfo>

#include <map>

namespace korvian::mapserver {
namespace {

std::map<QString, std::weak_ptr<dao::Database>>& uses() {
  static std::map<QString, std::weak_ptr<dao::Database>> shared;
  return shared;
}

// Relative and absolute spellings of a path lead to the same entry.
QString keyOf(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

}  // namespace

std::shared_ptr<dao::Database> SharedDatabases::find(const QString& path) {
  const auto found = uses().find(keyOf(path));
  // An entry whose last user has gone gives null as well.
  return found == uses().end() ? nullptr : found->second.lock();
}

std::shared_ptr<dao::Database> SharedDatabases::adopt(const QString& path, dao::Database db) {
  const QString key = keyOf(path);
  std::shared_ptr<dao::Database> use(new dao::Database(std::move(db)), [key](dao::Database* last) {
    // An exception must not leave a deleter.
    try {
      last->Close();
    } catch (const std::exception&) {
      // A batch that cannot be written at close is lost with the handle; nothing to report to.
    }
    delete last;
    const auto entry = uses().find(key);
    // By now adopt may have put a newer handle under this key; only an expired entry is removed.
    if (entry != uses().end() && entry->second.expired()) uses().erase(entry);
  });
  uses()[key] = use;
  return use;
}

}  // namespace korvian::mapserver
