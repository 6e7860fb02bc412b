#pragma once

#include <cstdint>

namespace korvian::dao::detail {

// The larger page cache that bulk jobs ask for on the files they write, out of a share of the
// process's memory budget (kSqliteHeapBudget), so a job cannot crowd out every other reader.
inline constexpr int kBulkCacheKiB = 64 * 1024;
inline constexpr std::int64_t kBulkBudgetKiB = 128 * 1024;

// Takes one bulk cache out of the budget; false when the budget has no room for it.
bool takeBulkCache();
// Gives one taken bulk cache back.
void returnBulkCache();
// Bulk caches taken in this process.
int bulkCachesTaken();

}  // namespace korvian::dao::detail
