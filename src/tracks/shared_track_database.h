#pragma once

#include "platform/dao/handles/database.h"

#include <QString>

#include <functional>
#include <memory>

namespace korvian {

// The open track database of this process. Every store object that opens the same file
// shares one handle, so the recording store and the map window's store of one program work on
// the file together, while other processes are kept out (the file is opened exclusively).
// The file is closed when its last user lets go of it.
class SharedTrackDatabase {
 public:
  // Opens the existing file, or joins this process's open handle on it. Raises VbError with
  // the engine's number (3024, 3044, 3343, 3045, 3031, ...).
  static std::shared_ptr<SharedTrackDatabase> open(const QString& path, const QString& password);
  // Creates the new file with the password, whole or not at all (build gives it its tables
  // before it takes its name; whole_creation.h), and opens it. Raises VbError.
  static std::shared_ptr<SharedTrackDatabase> create(const QString& path, const QString& password,
                                                     const std::function<void(dao::Database&)>& build);

  SharedTrackDatabase(const SharedTrackDatabase&) = delete;
  SharedTrackDatabase& operator=(const SharedTrackDatabase&) = delete;
  ~SharedTrackDatabase();

  dao::Database& db() { return db_; }

 private:
  SharedTrackDatabase(QString key, dao::Database db) : key_(std::move(key)), db_(std::move(db)) {}
  QString key_;
  dao::Database db_;
};

}  // namespace korvian
