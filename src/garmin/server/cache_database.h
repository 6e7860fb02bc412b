#pragma once

#include "platform/dao/dao.h"

#include <QString>

#include <optional>

namespace korvian::garmin {

// GarminCache.tmp in `aktDir`.
QString cacheDatabasePath(const QString& aktDir);

// The cache database opened shared and read-write, or why it could not be.
struct CacheOpening {
  std::optional<dao::Database> db;
  bool heldElsewhere = false;  // another process holds the file exclusively (3356)
  QString error;
};

// Opens the cache database, creating it (with its folder, one level) when it is missing. A cache
// whose last InfoDB row is of another version is deleted and created anew. `password` protects
// a new file and opens an existing one.
CacheOpening openCacheDatabase(const QString& aktDir, const QString& password);

// Marks the cache file as held by one object of this process while it lives: a step that would
// delete the file leaves it alone while another object holds it.
class CacheHold {
 public:
  explicit CacheHold(QString path);
  ~CacheHold();
  CacheHold(const CacheHold&) = delete;
  CacheHold& operator=(const CacheHold&) = delete;

  static bool held(const QString& path);

 private:
  QString path_;
};

// Creates the folder of `path` when it is missing and its parent exists.
void createParentFolder(const QString& path);

}  // namespace korvian::garmin
