#pragma once

#include "platform/dao/file/database_file.h"
#include "platform/dao/file/side_lock.h"
#include "platform/dao/sql/jet_sql.h"
#include "platform/dao/storage/schema.h"
#include "platform/dao/storage/sqlite_statement.h"
#include "platform/dao/storage/statement_cache.h"

#include "common/vb/vb_error.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace korvian::dao::detail {

class TableUse;

// The one SQLite connection of this process to one database file, shared by every handle on
// the file, read-only ones included (they refuse writes themselves). Holds the side lock, the
// implicit write batch, the workspace's transaction levels and the schema cache.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  struct OpenRequest {
    QString path;
    bool exclusive = false;
    bool readOnly = false;
    bool create = false;  // a new file; fails when it exists
    QString password;     // checked against the file's; set on a new file
  };

  // What a reader compares to learn whether the file changed since it last read: commits of
  // other connections, changes through this one, schema changes.
  struct ChangeStamp {
    qint64 committed = -1;
    qint64 own = -1;
    quint64 schema = 0;
    bool operator==(const ChangeStamp&) const = default;
  };

  // How a recordset uses a table, as other processes see it through the side lock.
  enum class TableAccess { Read, Write, DenyRead, DenyWrite };

  // The connection for the file, shared with every other handle of this process on it.
  static std::shared_ptr<Connection> open(const OpenRequest& request);
  // Commits the pending write batch of every connection of the process. A connection whose
  // commit fails keeps the failure for its next call; the others are committed all the same.
  // False when a failed batch is still open (to be tried again).
  static bool commitAll();
  // Frees the unused cached pages of every open connection.
  static void releaseAllMemory();
  // True while some connection of this process has the file open.
  static bool isOpenHere(const QString& path);
  // DiscardPendingWrites (discard.h).
  static void discard(const QString& path);

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  sqlite3* db() const { return db_.get(); }
  const QString& path() const { return path_; }
  bool exclusive() const { return lock_.held() && lock_.mode() == SideLock::Mode::Exclusive; }

  // Raises (once) a failure met where no caller could be told: a commit at an event pump or
  // in commitAll.
  void raisePendingFailure();

  // Opens the implicit write batch when none is open (3027 on a read-only connection), and
  // the savepoints of the transaction levels the workspace began since.
  void beginWrite();
  void commitBatch();
  // Rolls the batch and its savepoints back, forgets a failure kept for the next call and skips
  // the checkpoint of the closing.
  void discardBatch();
  // Transaction levels of the workspace. A level takes the write lock only once something is
  // written in it; commit and rollback end the levels above depth.
  void setTransactionDepth(int depth);
  void commitTransactionsAbove(int depth);
  void rollbackTransactionsAbove(int depth);
  // Holds the batch (HeldWrites): while held it is committed nowhere, neither at event pumps
  // nor at a close. hold() commits what was pending first, so the hold covers only what comes
  // after; the last release commits the batch or rolls it back.
  void hold();
  void releaseHold(bool commit);

  // The next auto-increment value of a table, reserved in the file (inside the write batch, so
  // no other process can hand out the same value).
  qint64 reserveCounter(const QString& table);
  // The table's definition (3078 when missing), cached until the schema changes.
  const TableLayout& tableLayout(const QString& name);
  // Prepared statements kept for reuse; emptied whenever the schema may have changed.
  StatementCache& statements() { return statements_; }
  void schemaChanged();
  // Stops every running statement before a schema change (SQLite refuses to drop tables under
  // them); readers see a new change stamp.
  void prepareSchemaChange();
  ChangeStamp changeStamp();
  void setPassword(const QString& oldPassword, const QString& newPassword);
  // Switches the larger page cache of a bulk job on (when the budget has room: bulk_cache.h)
  // or off; whether the file has it afterwards. Closing the connection gives it back.
  bool setBulkCache(bool on);

  // Announces a use of table to other processes while the returned token lives; 3008 when
  // another process denies it, 3262 when a deny option cannot be had because others use it.
  TableUse useTable(const QString& table, TableAccess access);
  // The uses of every table a statement reads (Read) and writes (Write).
  std::vector<TableUse> useTables(const TablesTouched& touched);
  // What Execute knows of each statement text it prepared: the tables it reads and writes, and
  // its text without conversions of lone ? values, when it has one.
  struct StatementPlan {
    TablesTouched touched;
    std::optional<BareParameterSql> bare;
  };
  const StatementPlan* statementPlan(const QString& sql);
  void addStatementPlan(const QString& sql, StatementPlan plan);
  // The prepared texts of the plans' bare forms, by the statement's own text.
  StatementCache& bareStatements() { return bareStatements_; }

 private:
  friend class TableUse;
  explicit Connection(QString path);
  void openFile(const OpenRequest& request);
  void allowWrites();
  void checkPassword(const QString& password);
  static void scheduleCommit();
  void rollBackHeldBatch();
  void forgetSchema();
  void releaseTableByte(qint64 offset, bool exclusive);
  bool setTableByte(qint64 offset);
  void keepWrittenTablesAnnounced(const TablesTouched& touched);
  void releaseHeldWriteBytes();

  struct ByteHolders {
    int shared = 0;
    int exclusive = 0;
    SideLock::ByteLock locked = SideLock::ByteLock::None;  // what the lock file holds now
  };

  QString path_;
  SqlitePtr db_;
  bool fileWritable_ = false;  // opened read-write: a writable handle may come later
  bool writable_ = false;      // some handle of the process writes
  bool writtenBefore_ = false;  // has its larger cache
  bool bulkCache_ = false;      // has a bulk job's cache out of the budget
  SideLock lock_;
  bool inBatch_ = false;
  int transactionDepth_ = 0;  // savepoints open
  int wantedDepth_ = 0;       // transaction levels of the workspace
  int holds_ = 0;             // HeldWrites on the file
  QByteArray passwordDigest_;  // of the last password that matched; null before any check
  std::optional<VbError> pendingFailure_;
  QHash<qint64, ByteHolders> tableBytes_;
  // The write bytes of the tables written under a hold: they stay announced until the hold
  // ends, so that the statements of a long held job take no lock call each.
  QSet<qint64> heldWriteBytes_;
  QHash<QString, TableLayout> tables_;
  StatementCache statements_;
  QHash<QString, StatementPlan> statementPlans_;
  std::pair<QString, const StatementPlan*> lastPlan_{};  // the plan looked up last
  StatementCache bareStatements_;
  StatementPtr dataVersion_;
  quint64 schemaEpoch_ = 0;
};

// A use of a table announced through the side lock; released when destroyed.
class TableUse {
 public:
  TableUse() = default;
  TableUse(TableUse&& other) noexcept;
  TableUse& operator=(TableUse&& other) noexcept;
  TableUse(const TableUse&) = delete;
  TableUse& operator=(const TableUse&) = delete;
  ~TableUse();

 private:
  friend class Connection;
  TableUse(std::shared_ptr<Connection> connection, qint64 offset, bool exclusive);
  std::shared_ptr<Connection> connection_;
  qint64 offset_ = 0;
  bool exclusive_ = false;
};

// The tables of a connection's file, for translateJetSql.
TableFinder tablesOf(Connection& connection);

}  // namespace korvian::dao::detail
