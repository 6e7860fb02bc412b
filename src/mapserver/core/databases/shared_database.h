#pragma once

#include "platform/dao/handles/dao.h"

#include <QString>

#include <functional>
#include <memory>

namespace korvian::mapserver {

// A shared handle that closes the database when its last copy goes, then runs onClosed.
std::shared_ptr<dao::Database> ClosingHandle(dao::Database db, std::function<void()> onClosed = {});

// Handles on database files that the objects of this process share: the file stays open while
// one object uses it and closes when the last use ends.
class SharedDatabases {
 public:
  // The use of an already shared file, or null.
  static std::shared_ptr<dao::Database> find(const QString& path);
  // Whether any use of the file (an object's, or a recordset's handed out) is left.
  static bool inUse(const QString& path) { return find(path) != nullptr; }
  // Shares an open database: the returned use closes it when it is the last one.
  static std::shared_ptr<dao::Database> adopt(const QString& path, dao::Database db);
};

}  // namespace korvian::mapserver
