/*
 * Counts the bulk caches in use and grants another while the budget allows.
 */
#include "platform/dao/connection/bulk_cache.h"

#include <atomic>

namespace korvian::dao::detail {
namespace {

std::atomic<int> taken{0};

}  // namespace

bool takeBulkCache() {
  int now = taken.load();
  do {
    // At 65536 KiB each, two fill the 131072 KiB and a third is refused.
    if (std::int64_t(now + 1) * kBulkCacheKiB > kBulkBudgetKiB) return false;
  } while (!taken.compare_exchange_weak(now, now + 1));
  return true;
}

void returnBulkCache() { --taken; }

int bulkCachesTaken() { return taken.load(); }

}  // namespace korvian::dao::detail
