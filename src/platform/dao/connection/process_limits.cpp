#include "platform/dao/connection/process_limits.h"

#include <sqlite3.h>

#include <sys/resource.h>

namespace korvian::dao::detail {

void applyProcessLimits() {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  sqlite3_soft_heap_limit64(kSqliteHeapBudget);
}

namespace {

// At process start: every program that uses the layer loads it before main runs.
[[maybe_unused]] const bool kLimitsApplied = [] {
  applyProcessLimits();
  return true;
}();

}  // namespace

}  // namespace korvian::dao::detail
