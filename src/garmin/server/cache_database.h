#pragma once

#include "platform/dao/handles/dao.h"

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
// whose last InfoDB row is of another version is deleted and created anew; one that cannot be
// opened for damage (damagedCacheError) is deleted and reported, for the next opening to create.
// `password` protects a new file and opens an existing one.
CacheOpening openCacheDatabase(const QString& aktDir, const QString& password);

// Whether an engine error says the cache file is damaged or not a database of its own: the file
// is then deleted, so that the next opening creates it anew (3049 damaged, 3197 data changed
// beneath the connection, 3343 no database, 3346 a table of another layout).
bool damagedCacheError(int errorNumber);

// Deletes the cache file in `aktDir` unless an object of this process holds it.
void deleteUnheldCache(const QString& aktDir);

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
