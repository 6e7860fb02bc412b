#pragma once

#include "platform/dao/schema.h"
#include "platform/dao/side_lock.h"
#include "platform/dao/statement_cache.h"

#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;

namespace korvian::dao::detail {

// The one SQLite connection of this process to one database file, shared by every handle on
// the file. Holds the side lock, the implicit write batch and the schema cache.
class Connection {
 public:
  struct OpenRequest {
    QString path;
    bool exclusive = false;
    bool readOnly = false;
    bool create = false;  // a new file; fails when it exists
    QString password;     // checked against the file's; set on a new file
  };

  // The connection for the file, shared with other handles of this process when possible.
  static std::shared_ptr<Connection> open(const OpenRequest& request);
  // Commits the pending write batch of every connection of the process.
  static void commitAll();
  // True while some connection of this process has the file open.
  static bool isOpenHere(const QString& path);

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  sqlite3* db() const { return db_; }
  const QString& path() const { return path_; }
  bool exclusive() const { return lock_.held() && lock_.mode() == SideLock::Mode::Exclusive; }

  // Opens the implicit write batch when none is open (3027 on a read-only connection).
  void beginWrite();
  void commitBatch();
  void beginTransaction();
  void commitTransaction();
  void rollbackTransaction();

  // The next auto-increment value of a table, reserved for this connection.
  qint64 reserveCounter(const QString& table);
  // The table's definition (3078 when missing), cached until the schema changes.
  const TableLayout& tableLayout(const QString& name);
  // Prepared statements kept for reuse; emptied whenever the schema may have changed.
  StatementCache& statements() { return statements_; }
  void schemaChanged();
  // Stops every running statement before a schema change (SQLite refuses to drop tables under
  // them); recordsets see the new epoch and restart their walk from their current record.
  void prepareSchemaChange();
  quint64 schemaEpoch() const { return schemaEpoch_; }
  void setPassword(const QString& oldPassword, const QString& newPassword);

 private:
  explicit Connection(QString path);
  void openFile(const OpenRequest& request);
  void checkPassword(const QString& password);
  static void scheduleCommit();
  void forgetSchema();

  QString path_;
  sqlite3* db_ = nullptr;
  bool writable_ = false;
  SideLock lock_;
  bool inBatch_ = false;
  int transactionDepth_ = 0;
  QString verifiedPassword_;
  QHash<QString, qint64> reservedCounters_;
  QHash<QString, TableLayout> tables_;
  StatementCache statements_;
  quint64 schemaEpoch_ = 0;
};

// Canonical form of a database path, the key of the connection registry and the locks.
QString canonicalDatabasePath(const QString& path);

}  // namespace korvian::dao::detail
