/*
 * Compacts a database by letting SQLite vacuum it into a scratch file, which is synced and then
 * renamed over the target. CompactionSource keeps the source locked throughout, and ScratchFile
 * removes the unfinished file when a step raises an error. The order carries the guarantee: the
 * data reaches the disk before the rename, and the folder is synced after it.
 */
#include "platform/dao/connection/compaction.h"

#include "common/files/disk_sync.h"
#include "platform/dao/connection/connection.h"
#include "platform/dao/file/database_file.h"
#include "platform/dao/file/side_lock.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/sqlite_statement.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace korvian::dao::detail {
namespace {

// Reads errno, so it must follow the failed call directly.
[[noreturn]] void raiseFileError(const QString& path) {
  raiseJet(errno == ENOSPC ? errDiskFull : errDiskIo, path);
}

// The source, open for copying: held exclusively against every other user, checked.
class CompactionSource {
 public:
  CompactionSource(const QString& path, const QString& password, OpenHere openHere = OpenHere::Look) : path_(path) {
    if (!QFileInfo(path).isFile()) raiseMissingFile(path);
    if (openHere == OpenHere::Look && Connection::isOpenHere(path)) raiseJet(errFileInUse, path);
    switch (lock_.acquire(path, SideLock::Mode::Exclusive)) {
      case SideLock::Result::Acquired: break;
      case SideLock::Result::Busy: raiseJet(errFileInUse, path);
      case SideLock::Result::Unavailable: raiseJet(errCannotOpen, path);
    }
    db_ = openDatabaseFile(path, SQLITE_OPEN_READWRITE, false, errCorrupt);
    requireFilePassword(db(), password);
    // Moves the log's content into the file and cuts the log to zero bytes.
    runStatement(db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  }
  CompactionSource(const CompactionSource&) = delete;
  CompactionSource& operator=(const CompactionSource&) = delete;

  void vacuumInto(const QString& target) {
    StatementPtr statement = prepareOne(db(), QStringLiteral("VACUUM INTO ?1"));
    bindText(statement.get(), 1, target);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE) {
      if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) raiseJet(errCorrupt, path_);
      raiseSqlite(db(), sqlite3_extended_errcode(db()));
    }
  }

  // Closes the source so that no write-ahead log of it is left; the lock stays held.
  void closeDatabase() { db_.reset(); }

  void requireNoLog() const {
    const QFileInfo log(path_ + QStringLiteral("-wal"));
    // A log with content after the close holds changes the file may lack, and it would end up
    // beside a replacement it does not belong to.
    if (log.exists() && log.size() > 0) raiseJet(errFileInUse, path_);
    QFile::remove(path_ + QStringLiteral("-wal"));
    QFile::remove(path_ + QStringLiteral("-shm"));
  }

 private:
  sqlite3* db() const { return db_.get(); }

  QString path_;
  SideLock lock_;
  // Declared after lock_ and therefore destroyed first: the database is closed while the lock is
  // still held.
  SqlitePtr db_;
};

// A temporary file that goes away unless it was handed on.
class ScratchFile {
 public:
  // VACUUM INTO refuses a target that has content, so the remains of an interrupted run must go
  // first.
  explicit ScratchFile(QString path) : path_(std::move(path)) { QFile::remove(path_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() {
    if (!handedOn_) QFile::remove(path_);
  }
  const QString& path() const { return path_; }
  void handedOn() { handedOn_ = true; }

 private:
  QString path_;
  bool handedOn_ = false;
};

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

}  // namespace

void FileSteps::sync(const QString& path) {
  if (!syncPathToDisk(path)) raiseFileError(path);
}

void FileSteps::replace(const QString& from, const QString& to) {
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) raiseFileError(to);
}

void FileSteps::copy(const QString& from, const QString& to) {
  // QFile::copy does not overwrite an existing file.
  QFile::remove(to);
  if (!QFile::copy(from, to)) raiseJet(errDiskIo, to);
  sync(to);
}

void compactToFile(const QString& src, const QString& password, const QString& dst, FileSteps& steps) {
  if (QFileInfo::exists(dst)) raiseJet(errDatabaseExists);
  if (!QFileInfo(dst).absoluteDir().exists()) raiseJet(errInvalidPath, dst);
  CompactionSource source(src, password);
  // Lies in the folder of dst because rename works only within one file system.
  ScratchFile scratch(dst + QStringLiteral(".compacting"));
  source.vacuumInto(scratch.path());
  steps.sync(scratch.path());
  steps.replace(scratch.path(), dst);
  scratch.handedOn();
  // Makes the rename itself durable, not just the data.
  steps.sync(folderOf(dst));
}

void compactFileInPlace(const QString& path, const QString& password, const QString& keepCopyAt, FileSteps& steps,
                        OpenHere openHere) {
  CompactionSource source(path, password, openHere);
  ScratchFile scratch(path + QStringLiteral(".compacting"));
  source.vacuumInto(scratch.path());
  steps.sync(scratch.path());
  // The second copy is finished before path is touched, so a failure here leaves the original in
  // place.
  if (!keepCopyAt.isEmpty()) {
    ScratchFile copy(keepCopyAt + QStringLiteral(".compacting"));
    steps.copy(scratch.path(), copy.path());
    steps.replace(copy.path(), keepCopyAt);
    copy.handedOn();
    steps.sync(folderOf(keepCopyAt));
  }
  // The close must come before the log check, and both before the rename, because an open
  // connection may still keep a log.
  source.closeDatabase();
  source.requireNoLog();
  steps.replace(scratch.path(), path);
  scratch.handedOn();
  steps.sync(folderOf(path));
}

}  // namespace korvian::dao::detail
