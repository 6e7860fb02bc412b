#pragma once

#include <QString>

#include <memory>

struct sqlite3;

namespace korvian::dao::detail {

struct SqliteCloser {
  void operator()(sqlite3* db) const;
};
using SqlitePtr = std::unique_ptr<sqlite3, SqliteCloser>;

// A missing database file: 3024, or 3044 when its folder is missing too.
[[noreturn]] void raiseMissingFile(const QString& path);

// How long a statement waits for another process's lock before it fails with 3218.
inline constexpr int kBusyTimeoutMs = 5000;

// Opens a database file with SQLite (flags of sqlite3_open_v2), with extended result codes, the
// busy time-out, the engine's SQL functions and table noting, and checks that it is a database.
// 3051 when it cannot be opened (3027 when a read-write open of an existing file is refused);
// notDatabase when it is empty (unless isNew) or not a database.
SqlitePtr openDatabaseFile(const QString& path, int flags, bool isNew, int notDatabase);

// 3031 unless password matches the file's own (a file without one takes any).
void requireFilePassword(sqlite3* db, const QString& password);

}  // namespace korvian::dao::detail
