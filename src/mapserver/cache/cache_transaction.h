#pragma once

#include "platform/dao/handles/dao.h"

namespace korvian::mapserver {

// One step of the display cache as one transaction of the cache's workspace: readers in other
// processes see the cache before or after the step, never in between. Rolled back unless
// committed.
class CacheTransaction {
 public:
  explicit CacheTransaction(dao::Workspace workspace) : workspace_(std::move(workspace)) { workspace_.BeginTrans(); }
  CacheTransaction(const CacheTransaction&) = delete;
  CacheTransaction& operator=(const CacheTransaction&) = delete;
  ~CacheTransaction() {
    if (open_) {
      try {
        workspace_.Rollback();
      } catch (const VbError&) {
        // the file went away under the step: nothing is left to undo
      }
    }
  }
  // Commits the step and writes it to the file at once, for the readers.
  void commit() {
    open_ = false;
    workspace_.CommitTrans();
    dao::DBEngine::instance().Idle();
  }
  // After a failure: keeps the rows written before it, when the file still takes a commit.
  void commitWhatStands() {
    try {
      commit();
    } catch (const VbError&) {
      // the file failed under the step: its rows are gone with it
    }
  }
  void rollback() {
    open_ = false;
    workspace_.Rollback();
  }

 private:
  dao::Workspace workspace_;
  bool open_ = true;
};

}  // namespace korvian::mapserver
