#pragma once

#include "platform/dao/connection/connection.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace korvian::dao::detail {

class RecordsetState;
class WorkspaceState;

// The shared state behind Database handles.
class DatabaseState {
 public:
  DatabaseState(std::shared_ptr<Connection> connection, QString name, bool readOnly, bool exclusive);
  ~DatabaseState();

  bool isOpen() const { return connection_ != nullptr; }
  // The connection; 3420 once the database is closed.
  Connection& connection() const;
  void requireWritable() const;
  // The connection for a change of the file: 3027 through a read-only handle (the connection
  // itself may be writable for another handle).
  Connection& writableConnection() const;
  const QString& name() const { return name_; }
  bool readOnly() const { return readOnly_; }
  bool exclusive() const { return exclusive_; }

  void execute(const QString& sql, const QVariantList& params);
  long long recordsAffected() const { return recordsAffected_; }
  void track(const std::shared_ptr<RecordsetState>& recordset);
  // The connection, for a workspace that keeps it to the end of its transaction.
  std::shared_ptr<Connection> sharedConnection() const {
    connection();
    return connection_;
  }
  // Closes the recordsets and gives the connection back (committing its batch when last).
  void close();

 private:
  void closeRecordsets();
  void executeSchemaStatement(const struct DdlStatement& statement);

  std::shared_ptr<Connection> connection_;
  QString name_;
  bool readOnly_;
  bool exclusive_;
  long long recordsAffected_ = 0;
  std::vector<std::weak_ptr<RecordsetState>> recordsets_;
};

// The shared state behind Workspace handles.
class WorkspaceState {
 public:
  WorkspaceState(QString name, QString user) : name_(std::move(name)), user_(std::move(user)) {}
  const QString& name() const { return name_; }
  const QString& user() const { return user_; }
  bool closed() const { return closed_; }

  void add(const std::shared_ptr<DatabaseState>& database);
  std::vector<std::shared_ptr<DatabaseState>> openDatabases();
  void close();
  void beginTransaction();
  void commitTransaction();
  void rollbackTransaction();

 private:
  // Adds the connection to the running transaction at its current level.
  void enlist(const std::shared_ptr<Connection>& connection);
  void endTransaction(const std::function<void(Connection&, int)>& end);

  QString name_;
  QString user_;
  bool closed_ = false;
  int transactionDepth_ = 0;
  std::vector<std::weak_ptr<DatabaseState>> databases_;  // a database closes with its last handle
  // The writable connections of the running transaction, kept until it ends: a database closed
  // inside it is committed or rolled back with the others.
  std::vector<std::shared_ptr<Connection>> enlisted_;
};

}  // namespace korvian::dao::detail
