#include "platform/dao/handles/held_writes.h"

#include "platform/dao/connection/connection.h"
#include "platform/dao/handles/database_state.h"

namespace korvian::dao {

HeldWrites::HeldWrites(const Database& database) : connection_(database.state().sharedConnection()) {
  connection_->hold();
}

HeldWrites::~HeldWrites() {
  if (connection_) connection_->releaseHold(false);
}

void HeldWrites::Commit() {
  if (!connection_) return;
  // A failed commit rolls the held writes back: nothing of them reaches the file later.
  const std::shared_ptr<detail::Connection> connection = std::move(connection_);
  connection->releaseHold(true);
}

}  // namespace korvian::dao
