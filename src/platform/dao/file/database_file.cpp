/*
 * Opens SQLite files and turns failures into the engine's errors. An opened handle is set up first
 * and then made to read the file, because opening alone does not show whether it is a database.
 * The password check reads the file's metadata and so needs a handle opened this way.
 */
#include "platform/dao/file/database_file.h"

#include "platform/dao/file/password_hash.h"
#include "platform/dao/functions/jet_functions.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/schema.h"
#include "platform/dao/storage/sqlite_statement.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvian::dao::detail {

void SqliteCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void raiseMissingFile(const QString& path) {
  raiseJet(QFileInfo(path).absoluteDir().exists() ? errFileNotFound : errInvalidPath, path);
}

SqlitePtr openDatabaseFile(const QString& path, int flags, bool isNew, int notDatabase) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually returns a handle even when opening fails; owning it before the check closes it
  // when the error is raised.
  SqlitePtr db(raw);
  if (opened != SQLITE_OK) {
    const bool writeRefused = (flags & SQLITE_OPEN_READWRITE) != 0 && !isNew && (opened & 0xff) == SQLITE_READONLY;
    raiseJet(writeRefused ? errReadOnly : errCannotOpen, path);
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);  // another process may be writing or checkpointing
  registerJetFunctions(db.get());
  installTableNoting(db.get());
  // SQLite accepts an empty file as a new database, so the size is checked separately.
  const int rc = !isNew && QFileInfo(path).size() == 0
                     ? SQLITE_NOTADB
                     : sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  // The low byte is the primary code: SQLITE_CORRUPT_INDEX, 779, becomes 11, SQLITE_CORRUPT.
  if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) raiseJet(notDatabase, path);
  if (rc != SQLITE_OK) raiseSqlite(db.get(), rc);
  return db;
}

void requireFilePassword(sqlite3* db, const QString& password) {
  const QString stored = metaValue(db, QStringLiteral("password"));
  if (!stored.isEmpty() && !passwordMatches(password, stored)) raiseJet(errBadPassword);
}

}  // namespace korvian::dao::detail
