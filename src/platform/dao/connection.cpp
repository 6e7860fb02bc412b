/*
 * Opens database files with SQLite and shares connections through a registry of weak pointers
 * keyed by canonical path. Writes gather in one implicit transaction, which beginWrite opens and a
 * call queued on the application's event loop commits. Explicit transactions are savepoints inside
 * that batch and hold its commit back until the outermost one ends. Layouts and prepared
 * statements are cached and dropped when the schema may have changed. A writer must call
 * beginWrite first.
 */
#include "platform/dao/connection.h"

#include "platform/dao/jet_collation.h"
#include "platform/dao/jet_errors.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/password_hash.h"
#include "platform/dao/sqlite_statement.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMetaObject>

#include <fcntl.h>
#include <unistd.h>

namespace korvian::dao::detail {
namespace {

const QString kPasswordKey = QStringLiteral("password");

// Never destroyed: handles held by static objects may close after it would be.
QMap<QString, std::weak_ptr<Connection>>& registry() {
  static auto* connections = new QMap<QString, std::weak_ptr<Connection>>;
  return *connections;
}

// Set while a commit call waits in the event queue, so batches opened meanwhile share that call.
bool commitScheduled = false;

void raiseMissing(const QString& path) {
  const QFileInfo info(path);
  raiseJet(info.absoluteDir().exists() ? errFileNotFound : errInvalidPath, path);
}

}  // namespace

QString canonicalDatabasePath(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist, such as one about to be created;
  // the cleaned absolute path then serves as key.
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool Connection::isOpenHere(const QString& path) {
  const auto found = registry().constFind(canonicalDatabasePath(path));
  return found != registry().constEnd() && !found->expired();
}

std::shared_ptr<Connection> Connection::open(const OpenRequest& request) {
  const QString key = canonicalDatabasePath(request.path);
  if (request.create && QFileInfo::exists(request.path)) raiseJet(errDatabaseExists);
  if (const auto existing = registry().value(key).lock()) {
    if (existing->exclusive()) raiseJet(errExclusiveElsewhere);
    if (request.exclusive) raiseJet(errFileInUse, request.path);
    // A read-only request can share whatever is open; a writable one needs a writable connection.
    if (request.readOnly || existing->writable_) {
      existing->checkPassword(request.password);
      return existing;
    }
    // A writable handle on a file opened read-only so far gets a connection of its own.
  }
  std::shared_ptr<Connection> connection(new Connection(key));
  try {
    connection->openFile(request);
  } catch (const VbError&) {
    connection.reset();
    if (request.create) QFile::remove(request.path);
    throw;
  }
  // Registered only once openFile has succeeded, so nobody gets a half-opened connection. The
  // entry may replace that of a read-only connection, which lives on with its own handles.
  registry().insert(key, connection);
  return connection;
}

Connection::Connection(QString path) : path_(std::move(path)) {}

void Connection::openFile(const OpenRequest& request) {
  const QByteArray fileName = QFile::encodeName(request.path);
  if (request.create) {
    if (!QFileInfo(request.path).absoluteDir().exists()) raiseJet(errInvalidPath, request.path);
    const int fd = ::open(fileName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) raiseJet(errDatabaseExists);
      raiseJet(errCannotOpen, request.path);
    }
    ::close(fd);
  } else if (!QFileInfo(request.path).isFile()) {
    raiseMissing(request.path);
  }

  const auto lockMode = request.exclusive ? SideLock::Mode::Exclusive : SideLock::Mode::Shared;
  switch (lock_.acquire(request.path, lockMode)) {
    case SideLock::Result::Acquired: break;
    case SideLock::Result::Busy:
      if (request.create) QFile::remove(request.path);
      raiseJet(request.exclusive ? errFileInUse : errExclusiveElsewhere, request.path);
    case SideLock::Result::Unavailable:
      // A read-only folder: nobody can write there, so reading needs no lock.
      if (!request.readOnly) raiseJet(errCannotOpen, request.path);
      break;
  }

  writable_ = !request.readOnly;
  // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use it at
  // once.
  const int flags = (writable_ ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(fileName.constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK && writable_ && !request.create && (rc & 0xff) == SQLITE_READONLY) raiseJet(errReadOnly);
  if (rc != SQLITE_OK) raiseJet(errCannotOpen, request.path);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
  registerJetFunctions(db_);

  // SQLite takes an empty file for a new database, so an existing file of zero bytes is refused
  // here.
  if (!request.create && QFileInfo(request.path).size() == 0) raiseJet(errUnrecognizedFormat, request.path);
  // sqlite3_open_v2 does not read the file yet; this first read shows whether it is a database at
  // all.
  rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) raiseJet(errUnrecognizedFormat, request.path);
  if (rc != SQLITE_OK) raiseSqlite(db_, rc);
  runStatement(db_, QStringLiteral("PRAGMA cache_size=-32768"));  // KiB: large tables, bulk writes
  if (writable_) {
    runStatement(db_, QStringLiteral("PRAGMA journal_mode=WAL"));
    // With WAL, NORMAL syncs at checkpoints instead of at each commit: a power cut may lose the
    // latest commits but does not damage the file.
    runStatement(db_, QStringLiteral("PRAGMA synchronous=NORMAL"));
  }
  if (request.create) {
    if (!request.password.isEmpty()) setMetaValue(db_, kPasswordKey, hashPassword(request.password));
    verifiedPassword_ = request.password;
  } else {
    checkPassword(request.password);
  }
  if (writable_) refreshCollatedIndexes(db_);
}

Connection::~Connection() {
  try {
    while (transactionDepth_ > 0) rollbackTransaction();
    commitBatch();
  } catch (const VbError&) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  statements_.clear();
  // Accepts null, which db_ still is when openFile failed early. The side lock is a member and is
  // released after this body, so the file is closed before others may take it.
  sqlite3_close_v2(db_);
  const auto found = registry().find(path_);
  // The weak pointer to this object has already expired. A live entry belongs to a writable
  // connection that replaced this one and must stay.
  if (found != registry().end() && found->expired()) registry().erase(found);
}

void Connection::checkPassword(const QString& password) {
  if (!verifiedPassword_.isNull() && password == verifiedPassword_) return;
  const QString stored = metaValue(db_, kPasswordKey);
  if (!stored.isEmpty() && !passwordMatches(password, stored)) raiseJet(errBadPassword);
  // A null verifiedPassword_ means that no check has passed yet, so a null password is stored as a
  // non-null string.
  verifiedPassword_ = password.isNull() ? QStringLiteral("") : password;
}

void Connection::setPassword(const QString& oldPassword, const QString& newPassword) {
  const QString stored = metaValue(db_, kPasswordKey);
  if (!stored.isEmpty() && !passwordMatches(oldPassword, stored)) raiseJet(errBadPassword);
  beginWrite();
  if (newPassword.isEmpty()) {
    removeMetaValue(db_, kPasswordKey);
  } else {
    setMetaValue(db_, kPasswordKey, hashPassword(newPassword));
  }
  verifiedPassword_ = newPassword.isNull() ? QStringLiteral("") : newPassword;
}

void Connection::beginWrite() {
  if (!writable_) raiseJet(errReadOnly);
  if (inBatch_) return;
  // IMMEDIATE takes the write lock now, waiting up to the 5000 ms busy timeout, so a competing
  // writer shows up here and not in the middle of the batch.
  const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) raiseSqlite(db_, sqlite3_extended_errcode(db_));
  inBatch_ = true;
  tables_.clear();  // another process may have changed the schema since
  scheduleCommit();
}

void Connection::commitBatch() {
  if (!inBatch_ || transactionDepth_ > 0) return;
  const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    const int error = sqlite3_extended_errcode(db_);
    // A failed COMMIT can leave the transaction open; inBatch_ then stays set and a later call
    // tries again.
    if (sqlite3_get_autocommit(db_)) inBatch_ = false;  // the engine rolled the batch back
    raiseSqlite(db_, error);
  }
  inBatch_ = false;
}

void Connection::beginTransaction() {
  beginWrite();
  ++transactionDepth_;
  // Two nested calls give dao_1 and dao_2 within the same BEGIN.
  runStatement(db_, QStringLiteral("SAVEPOINT dao_%1").arg(transactionDepth_));
}

void Connection::commitTransaction() {
  if (transactionDepth_ == 0) return;
  runStatement(db_, QStringLiteral("RELEASE dao_%1").arg(transactionDepth_));
  --transactionDepth_;
  // Does nothing while an outer transaction remains: going from depth 2 to 1 only merges the inner
  // savepoint into the outer one.
  commitBatch();
}

void Connection::rollbackTransaction() {
  if (transactionDepth_ == 0) return;
  runStatement(db_, QStringLiteral("ROLLBACK TO dao_%1").arg(transactionDepth_));
  // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack; RELEASE takes it
  // off.
  runStatement(db_, QStringLiteral("RELEASE dao_%1").arg(transactionDepth_));
  --transactionDepth_;
  forgetSchema();
  reservedCounters_.clear();
}

qint64 Connection::reserveCounter(const QString& table) {
  const QString sql = QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name=?),0),"
                                     "coalesce((SELECT max(rowid) FROM %1),0))")
                          .arg(quoteIdentifier(table));
  sqlite3_stmt* statement = statements_.find(sql);
  if (!statement) statement = statements_.insert(sql, prepareOne(db_, sql));
  const QByteArray name = table.toUtf8();
  sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
  stepRow(db_, statement);
  const qint64 stored = sqlite3_column_int64(statement, 0);
  sqlite3_reset(statement);  // ends its read of the table
  // With seq 7, a highest rowid of 9 and 12 reserved earlier, the result is 13. An empty table
  // without a sequence row starts at 1, since coalesce turns the missing values into 0.
  const qint64 next = std::max(stored, reservedCounters_.value(table)) + 1;
  reservedCounters_.insert(table, next);
  return next;
}

const TableLayout& Connection::tableLayout(const QString& name) {
  const QString key = name.toLower();
  auto found = tables_.find(key);
  if (found == tables_.end()) {
    std::optional<TableLayout> layout = readTableLayout(db_, name);
    if (!layout) raiseJet(errTableMissing, name);
    found = tables_.insert(key, *layout);
  }
  // The reference points into tables_, which beginWrite and forgetSchema clear, so it must not be
  // kept across either.
  return *found;
}

void Connection::schemaChanged() { forgetSchema(); }

void Connection::forgetSchema() {
  tables_.clear();
  statements_.clear();
}

void Connection::prepareSchemaChange() {
  ++schemaEpoch_;
  for (sqlite3_stmt* statement = sqlite3_next_stmt(db_, nullptr); statement;
       statement = sqlite3_next_stmt(db_, statement)) {
    if (sqlite3_stmt_busy(statement)) sqlite3_reset(statement);
  }
}

void Connection::scheduleCommit() {
  QCoreApplication* application = QCoreApplication::instance();
  // Without an application there is no event loop to commit from; the batch then waits for an
  // explicit commit or the destructor.
  if (!application || commitScheduled) return;
  commitScheduled = true;
  QMetaObject::invokeMethod(
      application,
      [] {
        // Cleared before the commit, or the scheduleCommit in the handler below would return
        // without queueing a retry.
        commitScheduled = false;
        try {
          commitAll();
        } catch (const VbError& error) {
          qWarning("Database batch not committed yet: %s", qPrintable(error.description()));
          scheduleCommit();
        }
      },
      Qt::QueuedConnection);
}

void Connection::commitAll() {
  // A copy, because releasing the last reference inside the loop runs the destructor, which
  // removes the entry from the registry.
  const auto connections = registry().values();
  for (const auto& weak : connections) {
    if (const auto connection = weak.lock()) connection->commitBatch();
  }
}

}  // namespace korvian::dao::detail
