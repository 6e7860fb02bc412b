#include "platform/dao/handles/whole_creation.h"

#include "platform/dao/connection/compaction.h"
#include "platform/dao/connection/connection.h"
#include "platform/dao/file/database_file.h"
#include "platform/dao/file/side_lock.h"
#include "platform/dao/handles/db_engine.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/schema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace korvian::dao {
namespace detail {
namespace {

std::function<void(CreationStep)>& stepWatch() {
  static auto* watch = new std::function<void(CreationStep)>;
  return *watch;
}

void reached(CreationStep step) {
  if (stepWatch()) stepWatch()(step);
}

void removeJournal(const QString& path) {
  QFile::remove(path + QStringLiteral("-wal"));
  QFile::remove(path + QStringLiteral("-shm"));
}

void removeWithJournal(const QString& path) {
  QFile::remove(path);
  removeJournal(path);
}

// Whether the file at path holds nothing worth keeping: it is empty, or a database without a
// table of its own. A file that cannot be read as a database holds something unknown.
bool holdsNothing(const QString& path) {
  if (QFileInfo(path).size() == 0) return true;
  try {
    const SqlitePtr db = openDatabaseFile(path, SQLITE_OPEN_READWRITE, false, errUnrecognizedFormat);
    return userTableNames(db.get()).isEmpty();
  } catch (const VbError&) {
    return false;
  }
}

// The file beside the new one in which it is built; removed with its journal unless it was put
// in place.
class FileBeside {
 public:
  explicit FileBeside(QString path) : path_(std::move(path)) { removeWithJournal(path_); }
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;
  ~FileBeside() {
    if (!placed_) removeWithJournal(path_);
  }
  const QString& path() const { return path_; }
  void placed() { placed_ = true; }

 private:
  QString path_;
  bool placed_ = false;
};

void buildIn(const QString& file, const QString& locale, const std::function<void(Database&)>& build) {
  // A workspace of its own: a transaction the caller holds open must not keep the new file's
  // writes from reaching it before it is put in place.
  Workspace workspace = DBEngine::instance().CreateWorkspace(QStringLiteral("#Creation#"), QStringLiteral("admin"), {});
  try {
    Database db = workspace.CreateDatabase(file, locale);
    reached(CreationStep::FileMade);
    build(db);
    reached(CreationStep::Built);
    db.Close();
  } catch (...) {
    workspace.Close();
    throw;
  }
  workspace.Close();
  // A handle that build kept would write into the file after it took its name.
  if (Connection::isOpenHere(file)) raiseJet(errFileInUse, file);
  const QFileInfo log(file + QStringLiteral("-wal"));
  if (log.exists() && log.size() > 0) raiseJet(errFileInUse, file);
  removeJournal(file);
  reached(CreationStep::Closed);
}

// Puts the built file at path: replacing what lies there (a file that holds nothing), or only
// where nothing lies.
void place(const QString& built, const QString& path, bool replace) {
  // The journal of an earlier file must never be read as the new one's.
  removeJournal(path);
  const QByteArray from = QFile::encodeName(built);
  const QByteArray to = QFile::encodeName(path);
  const int rc = replace ? std::rename(from.constData(), to.constData())
                         : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
  if (rc == 0) return;
  if (errno == EEXIST) raiseJet(errDatabaseExists);
  raiseJet(errno == ENOSPC ? errDiskFull : errDiskIo, path);
}

}  // namespace

void setCreationStepWatch(std::function<void(CreationStep)> watch) { stepWatch() = std::move(watch); }

}  // namespace detail

void CreateDatabaseWhole(const QString& path, const QString& locale, const std::function<void(Database&)>& build) {
  using namespace detail;
  if (!QFileInfo(path).absoluteDir().exists()) raiseJet(errInvalidPath, path);
  // The new file's own lock, held while it is made: a second maker, in any process, waits for
  // nothing and finds it being made.
  SideLock lock;
  switch (lock.acquire(path, SideLock::Mode::Exclusive)) {
    case SideLock::Result::Acquired: break;
    case SideLock::Result::Busy: raiseJet(errDatabaseExists);
    case SideLock::Result::Unavailable: raiseJet(errCannotOpen, path);
  }
  const bool replace = QFileInfo::exists(path);
  if (replace && (Connection::isOpenHere(path) || !holdsNothing(path))) raiseJet(errDatabaseExists);
  FileBeside beside(path + QStringLiteral(".creating"));
  buildIn(beside.path(), locale, build);
  FileSteps steps;
  steps.sync(beside.path());
  reached(CreationStep::Synced);
  place(beside.path(), path, replace);
  beside.placed();
  reached(CreationStep::Placed);
  steps.sync(QFileInfo(path).absolutePath());
}

}  // namespace korvian::dao
