#include "platform/dao/connection/connection.h"

#include "platform/dao/connection/background_compaction.h"
#include "platform/dao/connection/bulk_cache.h"
#include "platform/dao/connection/database_path.h"
#include "platform/dao/connection/discard.h"
#include "platform/dao/file/database_file.h"
#include "platform/dao/file/password_hash.h"
#include "platform/dao/functions/jet_collation.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/sqlite_statement.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <map>
#include <utility>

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

bool commitScheduled = false;

// Batches a closing connection could not write, raised by the next open of the file.
std::map<QString, VbError>& lostBatches() {
  static auto* lost = new std::map<QString, VbError>;
  return *lost;
}

constexpr int kReadCacheKiB = 1024;
constexpr int kWriteCacheKiB = 32768;

// What the connection keeps of a password that matched: a digest salted per process.
QByteArray passwordDigest(const QString& password) {
  static const QByteArray salt = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
  return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}

// Whether this process may write the file and make the journal files beside it.
bool canWriteBeside(const QString& path) {
  return ::access(QFile::encodeName(path).constData(), W_OK) == 0 &&
         ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
}

// Two bytes of the side lock file per table (readers, writers), found by a hash of its name
// that every process computes alike.
qint64 tableLockOffset(const QString& table) {
  quint64 hash = 14695981039346656037ULL;
  for (const char byte : table.toLower().toUtf8()) {
    hash = (hash ^ quint64(quint8(byte))) * 1099511628211ULL;
  }
  return 16 + qint64(hash % (quint64(1) << 40)) * 2;
}

}  // namespace

bool Connection::isOpenHere(const QString& path) {
  const auto found = registry().constFind(korvian::dao::canonicalDatabasePath(path));
  return found != registry().constEnd() && !found->expired();
}

void Connection::discard(const QString& path) {
  const QString key = korvian::dao::canonicalDatabasePath(path);
  lostBatches().erase(key);
  if (const auto connection = registry().value(key).lock()) connection->discardBatch();
}

std::shared_ptr<Connection> Connection::open(const OpenRequest& request) {
  // A file being compacted on a worker thread is replaced at its end: wait for it.
  BackgroundCompaction::waitFor(request.path);
  const QString key = korvian::dao::canonicalDatabasePath(request.path);
  if (request.create && QFileInfo::exists(request.path)) raiseJet(errDatabaseExists);
  if (const auto existing = registry().value(key).lock()) {
    if (existing->exclusive()) raiseJet(errExclusiveElsewhere);
    if (request.exclusive) raiseJet(errFileInUse, request.path);
    existing->checkPassword(request.password);
    if (!request.readOnly) existing->allowWrites();
    return existing;
  }
  if (const auto lost = lostBatches().find(key); lost != lostBatches().end()) {
    const VbError failure = lost->second;
    lostBatches().erase(lost);
    throw failure;
  }
  std::shared_ptr<Connection> connection(new Connection(key));
  try {
    connection->openFile(request);
  } catch (const VbError&) {
    connection.reset();
    if (request.create) QFile::remove(request.path);
    throw;
  }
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
    raiseMissingFile(request.path);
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

  // A read-only handle opens a writable file read-write all the same, so that a writable
  // handle coming later shares this connection.
  fileWritable_ = !request.readOnly || (lock_.held() && canWriteBeside(request.path));
  db_ = openDatabaseFile(request.path, fileWritable_ ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, request.create,
                         errUnrecognizedFormat);
  try {
    // Small for readers: a process keeps hundreds of files open (the process-wide budget is
    // the soft heap limit); a file that gets written gets more at its first write.
    runStatement(db(), QStringLiteral("PRAGMA cache_size=-%1").arg(kReadCacheKiB));
    if (!request.readOnly) allowWrites();
    if (request.create) {
      if (!request.password.isEmpty()) setMetaValue(db(), kPasswordKey, hashPassword(request.password));
      passwordDigest_ = passwordDigest(request.password);
    } else {
      checkPassword(request.password);
    }
    if (writable_) refreshCollatedIndexes(db());
  } catch (const VbError& error) {
    // Damage the first read did not meet (a page after the schema's) is met by these steps: the
    // file is as unreadable as one whose first page is damaged.
    if (error.number() == errCorrupt) raiseJet(errUnrecognizedFormat, request.path);
    throw;
  }
}

bool Connection::setBulkCache(bool on) {
  if (on == bulkCache_) return on;
  if (on && !takeBulkCache()) return false;
  if (!on) returnBulkCache();
  bulkCache_ = on;
  runStatement(db(), QStringLiteral("PRAGMA cache_size=-%1")
                         .arg(on ? kBulkCacheKiB : writtenBefore_ ? kWriteCacheKiB : kReadCacheKiB));
  return on;
}

void Connection::allowWrites() {
  if (writable_) return;
  if (!fileWritable_) raiseJet(lock_.held() ? errReadOnly : errCannotOpen, path_);
  runStatement(db(), QStringLiteral("PRAGMA journal_mode=WAL"));
  runStatement(db(), QStringLiteral("PRAGMA synchronous=NORMAL"));
  writable_ = true;
}

Connection::~Connection() {
  if (bulkCache_) returnBulkCache();
  try {
    rollbackTransactionsAbove(0);
    commitBatch();
  } catch (const VbError& error) {
    sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
    lostBatches().insert_or_assign(path_, error);
  }
  statements_.clear();
  dataVersion_.reset();
  db_.reset();
  const auto found = registry().find(path_);
  if (found != registry().end() && found->expired()) registry().erase(found);
}

void Connection::raisePendingFailure() {
  if (!pendingFailure_) return;
  const VbError failure = *pendingFailure_;
  pendingFailure_.reset();
  throw failure;
}

void Connection::checkPassword(const QString& password) {
  if (!passwordDigest_.isNull() && passwordDigest(password) == passwordDigest_) return;
  requireFilePassword(db(), password);
  passwordDigest_ = passwordDigest(password);
}

void Connection::setPassword(const QString& oldPassword, const QString& newPassword) {
  requireFilePassword(db(), oldPassword);
  beginWrite();
  if (newPassword.isEmpty()) {
    removeMetaValue(db(), kPasswordKey);
  } else {
    setMetaValue(db(), kPasswordKey, hashPassword(newPassword));
  }
  passwordDigest_ = passwordDigest(newPassword);
}

void Connection::beginWrite() {
  if (!writable_) raiseJet(errReadOnly);
  if (!inBatch_) {
    const int rc = sqlite3_exec(db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) raiseSqlite(db(), sqlite3_extended_errcode(db()));
    inBatch_ = true;
    tables_.clear();  // another process may have changed the schema since
    if (!writtenBefore_) {
      writtenBefore_ = true;
      if (!bulkCache_) runStatement(db(), QStringLiteral("PRAGMA cache_size=-%1").arg(kWriteCacheKiB));
    }
    scheduleCommit();
  }
  while (transactionDepth_ < wantedDepth_) {
    runStatement(db(), QStringLiteral("SAVEPOINT dao_%1").arg(transactionDepth_ + 1));
    ++transactionDepth_;
  }
}

void Connection::commitBatch() {
  if (!inBatch_ || transactionDepth_ > 0 || holds_ > 0) return;
  const int rc = sqlite3_exec(db(), "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    const int error = sqlite3_extended_errcode(db());
    if (sqlite3_get_autocommit(db())) inBatch_ = false;  // the engine rolled the batch back
    raiseSqlite(db(), error);
  }
  inBatch_ = false;
}

void Connection::discardBatch() {
  if (inBatch_) sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
  // No checkpoint at the close either: the log stays beside the file, which replays it when it is
  // opened again (a file that is deleted never is).
  sqlite3_db_config(db(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  inBatch_ = false;
  transactionDepth_ = 0;
  wantedDepth_ = 0;
  pendingFailure_.reset();
}

void Connection::setTransactionDepth(int depth) { wantedDepth_ = depth; }

void Connection::hold() {
  raisePendingFailure();
  commitBatch();
  ++holds_;
}

void Connection::releaseHold(bool commit) {
  if (holds_ == 0 || --holds_ > 0) return;
  // Once the batch is committed or rolled back its tables are no longer written.
  const auto announced = qScopeGuard([this] { releaseHeldWriteBytes(); });
  if (commit) {
    try {
      commitBatch();
      return;
    } catch (const VbError&) {
      rollBackHeldBatch();
      throw;
    }
  }
  rollBackHeldBatch();
}

void Connection::rollBackHeldBatch() {
  if (inBatch_) sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
  inBatch_ = false;
  transactionDepth_ = 0;
  // Tables made under the hold are gone again.
  forgetSchema();
}

void Connection::commitTransactionsAbove(int depth) {
  wantedDepth_ = std::min(wantedDepth_, depth);
  for (; transactionDepth_ > depth; --transactionDepth_) {
    runStatement(db(), QStringLiteral("RELEASE dao_%1").arg(transactionDepth_));
  }
  if (transactionDepth_ == 0) commitBatch();
}

void Connection::rollbackTransactionsAbove(int depth) {
  wantedDepth_ = std::min(wantedDepth_, depth);
  if (transactionDepth_ <= depth) return;
  for (; transactionDepth_ > depth; --transactionDepth_) {
    runStatement(db(), QStringLiteral("ROLLBACK TO dao_%1").arg(transactionDepth_));
    runStatement(db(), QStringLiteral("RELEASE dao_%1").arg(transactionDepth_));
  }
  forgetSchema();
  if (transactionDepth_ == 0) commitBatch();  // what was written before the transaction
}

qint64 Connection::reserveCounter(const QString& table) {
  beginWrite();
  const QString sql = QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name=?1),0),"
                                     "coalesce((SELECT max(rowid) FROM %1),0))")
                          .arg(quoteIdentifier(table));
  sqlite3_stmt* statement = statements_.find(sql);
  if (!statement) statement = statements_.insert(sql, prepareOne(db(), sql));
  bindText(statement, 1, table);
  stepRow(db(), statement);
  const qint64 next = sqlite3_column_int64(statement, 0) + 1;
  sqlite3_reset(statement);  // ends its read of the table
  // Kept in the file inside the batch: another process waits for the write lock, then reads it.
  const QString store = QStringLiteral("INSERT OR REPLACE INTO sqlite_sequence(rowid,name,seq) VALUES("
                                       "(SELECT rowid FROM sqlite_sequence WHERE name=?1),?1,?2)");
  sqlite3_stmt* write = statements_.find(store);
  if (!write) write = statements_.insert(store, prepareOne(db(), store));
  bindText(write, 1, table);
  checkBind(write, sqlite3_bind_int64(write, 2, next));
  while (stepRow(db(), write)) {
  }
  return next;
}

const TableLayout& Connection::tableLayout(const QString& name) {
  const QString key = name.toLower();
  auto found = tables_.find(key);
  if (found == tables_.end()) {
    std::optional<TableLayout> layout = readTableLayout(db(), name);
    if (!layout) raiseJet(errTableMissing, name);
    found = tables_.insert(key, *layout);
  }
  return *found;
}

void Connection::schemaChanged() { forgetSchema(); }

void Connection::forgetSchema() {
  tables_.clear();
  statements_.clear();
  statementPlans_.clear();
  lastPlan_ = {};
  bareStatements_.clear();
}

const Connection::StatementPlan* Connection::statementPlan(const QString& sql) {
  // The same string as last time needs no hash.
  if (lastPlan_.second && lastPlan_.first.constData() == sql.constData() && lastPlan_.first.size() == sql.size()) {
    return lastPlan_.second;
  }
  const auto found = statementPlans_.constFind(sql);
  if (found == statementPlans_.constEnd()) return nullptr;
  lastPlan_ = {sql, &*found};
  return lastPlan_.second;
}

void Connection::addStatementPlan(const QString& sql, StatementPlan plan) {
  lastPlan_ = {};
  statementPlans_.insert(sql, std::move(plan));
}

void Connection::prepareSchemaChange() {
  ++schemaEpoch_;
  for (sqlite3_stmt* statement = sqlite3_next_stmt(db(), nullptr); statement;
       statement = sqlite3_next_stmt(db(), statement)) {
    if (sqlite3_stmt_busy(statement)) sqlite3_reset(statement);
  }
}

Connection::ChangeStamp Connection::changeStamp() {
  if (!dataVersion_) dataVersion_ = prepareOne(db(), QStringLiteral("PRAGMA data_version"));
  stepRow(db(), dataVersion_.get());
  const qint64 committed = sqlite3_column_int64(dataVersion_.get(), 0);
  sqlite3_reset(dataVersion_.get());
  return {committed, sqlite3_total_changes64(db()), schemaEpoch_};
}

TableUse Connection::useTable(const QString& table, TableAccess access) {
  const bool writing = access == TableAccess::Write || access == TableAccess::DenyWrite;
  const bool exclusive = access == TableAccess::DenyRead || access == TableAccess::DenyWrite;
  const qint64 offset = tableLockOffset(table) + (writing ? 1 : 0);
  ByteHolders& holders = tableBytes_[offset];
  ++(exclusive ? holders.exclusive : holders.shared);
  if (!setTableByte(offset)) {
    releaseTableByte(offset, exclusive);
    raiseJet(exclusive ? errTableInUse : errTableDenied, table);
  }
  return TableUse(shared_from_this(), offset, exclusive);
}

std::vector<TableUse> Connection::useTables(const TablesTouched& touched) {
  std::vector<TableUse> uses;
  for (const QString& table : touched.read) uses.push_back(useTable(table, TableAccess::Read));
  for (const QString& table : touched.written) uses.push_back(useTable(table, TableAccess::Write));
  if (holds_ > 0) keepWrittenTablesAnnounced(touched);
  return uses;
}

// Each table's write byte is locked by its use just made: one more holder keeps it.
void Connection::keepWrittenTablesAnnounced(const TablesTouched& touched) {
  for (const QString& table : touched.written) {
    const qint64 offset = tableLockOffset(table) + 1;
    if (heldWriteBytes_.contains(offset)) continue;
    ++tableBytes_[offset].shared;
    heldWriteBytes_.insert(offset);
  }
}

void Connection::releaseHeldWriteBytes() {
  const QSet<qint64> bytes = std::exchange(heldWriteBytes_, {});
  for (const qint64 offset : bytes) releaseTableByte(offset, false);
}

void Connection::releaseTableByte(qint64 offset, bool exclusive) {
  ByteHolders& holders = tableBytes_[offset];
  --(exclusive ? holders.exclusive : holders.shared);
  setTableByte(offset);
}

bool Connection::setTableByte(qint64 offset) {
  ByteHolders& holders = tableBytes_[offset];
  SideLock::ByteLock lock = SideLock::ByteLock::None;
  if (holders.exclusive > 0) {
    lock = SideLock::ByteLock::Exclusive;
  } else if (holders.shared > 0) {
    lock = SideLock::ByteLock::Shared;
  }
  // A byte already held as wanted takes no call (a holder more or less of a shared use).
  const bool set = lock == holders.locked || lock_.lockByte(offset, lock);
  if (set) holders.locked = lock;
  if (lock == SideLock::ByteLock::None) tableBytes_.remove(offset);
  return set;
}

TableUse::TableUse(std::shared_ptr<Connection> connection, qint64 offset, bool exclusive)
    : connection_(std::move(connection)), offset_(offset), exclusive_(exclusive) {}

TableUse::TableUse(TableUse&& other) noexcept
    : connection_(std::move(other.connection_)), offset_(other.offset_), exclusive_(other.exclusive_) {}

TableUse& TableUse::operator=(TableUse&& other) noexcept {
  if (this != &other) {
    if (connection_) connection_->releaseTableByte(offset_, exclusive_);
    connection_ = std::move(other.connection_);
    offset_ = other.offset_;
    exclusive_ = other.exclusive_;
  }
  return *this;
}

TableUse::~TableUse() {
  if (connection_) connection_->releaseTableByte(offset_, exclusive_);
}

void Connection::scheduleCommit() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || commitScheduled) return;
  commitScheduled = true;
  QMetaObject::invokeMethod(
      application,
      [] {
        commitScheduled = false;
        if (!commitAll()) scheduleCommit();
      },
      Qt::QueuedConnection);
}

bool Connection::commitAll() {
  bool allWritten = true;
  const auto connections = registry().values();
  for (const auto& weak : connections) {
    const auto connection = weak.lock();
    if (!connection) continue;
    try {
      connection->commitBatch();
    } catch (const VbError& error) {
      connection->pendingFailure_ = error;
      allWritten = allWritten && !connection->inBatch_;
    }
  }
  return allWritten;
}

void Connection::releaseAllMemory() {
  for (const auto& weak : registry().values()) {
    if (const auto connection = weak.lock()) sqlite3_db_release_memory(connection->db());
  }
}

TableFinder tablesOf(Connection& connection) {
  return [&connection](const QString& table) -> std::optional<TableLayout> {
    try {
      return connection.tableLayout(table);
    } catch (const VbError&) {
      return std::nullopt;  // no such table: the statement itself reports it
    }
  };
}

}  // namespace korvian::dao::detail

namespace korvian::dao {

void DiscardPendingWrites(const QString& path) { detail::Connection::discard(path); }

}  // namespace korvian::dao
