#pragma once

#include "platform/dao/handles/database.h"

#include <memory>

namespace korvian::dao {

namespace detail {
class Connection;
}

// Keeps everything written to one database file, through any handle of this process, in one
// transaction until Commit: event pumps, DBEngine::Idle and closing handles commit none of it,
// so a process cut off meanwhile leaves the file as it was before. What was pending when it
// began is committed first. Destroyed uncommitted, it rolls back what was written under it.
// Other handles of this process on the file see the held rows (they share the connection).
class HeldWrites {
 public:
  explicit HeldWrites(const Database& database);
  ~HeldWrites();
  HeldWrites(const HeldWrites&) = delete;
  HeldWrites& operator=(const HeldWrites&) = delete;

  // Writes everything held to the file; raises the engine's failure, and what was held is
  // then rolled back.
  void Commit();

 private:
  std::shared_ptr<detail::Connection> connection_;
};

}  // namespace korvian::dao
