#pragma once

#include <cstdint>

namespace korvian::dao::detail {

// What the layer sets for the whole process when it is loaded: the limit of open files raised
// to its hard limit (a map job keeps hundreds of databases open, each with several files) and
// SQLite's soft heap limit, the memory budget all connections' page caches share.
inline constexpr std::int64_t kSqliteHeapBudget = 256LL * 1024 * 1024;

void applyProcessLimits();

}  // namespace korvian::dao::detail
