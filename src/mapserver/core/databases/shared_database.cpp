/*
 * Lets several users in one process share an open database per file. A static map holds a weak
 * handle under the file's absolute path, so the map itself keeps nothing open. adopt records a new
 * handle, find revives it while a use is left, and the end of the last use closes the file and
 * then clears its entry.
 */
#include "mapserver/core/databases/shared_database.h"

#include <QFileInfo>

#include <map>

namespace korvian::mapserver {
namespace {

std::map<QString, std::weak_ptr<dao::Database>>& uses() {
  static std::map<QString, std::weak_ptr<dao::Database>> shared;
  return shared;
}

QString keyOf(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

}  // namespace

std::shared_ptr<dao::Database> ClosingHandle(dao::Database db, std::function<void()> onClosed) {
  return std::shared_ptr<dao::Database>(new dao::Database(std::move(db)),
                                        [onClosed = std::move(onClosed)](dao::Database* last) {
                                          try {
                                            last->Close();
                                          } catch (const std::exception&) {
                                            // Closing commits the last batch; no caller is left to hear
                                            // of a failure there.
                                          }
                                          delete last;
                                          // Runs after the delete, so the callback meets a
                                          // database object that is already gone.
                                          if (onClosed) onClosed();
                                        });
}

std::shared_ptr<dao::Database> SharedDatabases::find(const QString& path) {
  const auto found = uses().find(keyOf(path));
  return found == uses().end() ? nullptr : found->second.lock();
}

std::shared_ptr<dao::Database> SharedDatabases::adopt(const QString& path, dao::Database db) {
  const QString key = keyOf(path);
  std::shared_ptr<dao::Database> use = ClosingHandle(std::move(db), [key] {
    const auto entry = uses().find(key);
    // The closing use no longer counts here, so its own entry has expired; a live entry comes from
    // a later adopt of the same path and must stay.
    if (entry != uses().end() && entry->second.expired()) uses().erase(entry);
  });
  uses()[key] = use;
  return use;
}

}  // namespace korvian::mapserver
