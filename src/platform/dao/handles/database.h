#pragma once

#include "platform/dao/handles/recordset.h"
#include "platform/dao/handles/table_def.h"
#include "platform/dao/storage/dao_types.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace korvian::dao {

namespace detail {
class DatabaseState;
}

// An open database file. A handle: copies refer to the same database; Close() closes it for
// all of them (and its recordsets). Every handle on one file in this process shares one
// connection, so two writers see each other's rows at once; read-only handles share it too and
// refuse writes themselves.
class Database {
 public:
  Database();  // not set: every call raises 91
  bool IsOpen() const;
  QString Name() const;  // the file path
  // The engine's version text; raises 3420 once the database is closed.
  QString Version() const;
  bool Updatable() const;
  bool Exclusive() const;
  void Close();

  // Runs exactly one statement of the engine's SQL (INSERT, UPDATE, DELETE [*], SELECT, CREATE
  // TABLE, CREATE [UNIQUE] INDEX .. ON, DROP INDEX .. ON, DROP TABLE, ALTER TABLE ADD / DROP /
  // ALTER COLUMN). '?' placeholders take params in order. A second statement after ';' is
  // refused with 3129. Text compares without regard to case, Between takes its bounds in either
  // order, Like takes * ? # [..] patterns, Val() is known.
  void Execute(const QString& sql, const QVariantList& params = {});
  long long RecordsAffected() const;  // rows changed by the last Execute

  // A table name opens a table-type recordset (dbOpenDefault, dbOpenTable), or a forward-only
  // or dynaset one over the table; SQL text opens a dynaset (updatable when it selects from one
  // table) or a forward-only / snapshot recordset.
  Recordset OpenRecordset(const QString& source, RecordsetType type = dbOpenDefault, int options = 0,
                          const QVariantList& params = {});

  TableDef CreateTableDef(const QString& name = {}) const;
  TableDefCollection TableDefs() const;
  TableDef TableDefs(const QString& name) const;  // 3265 when missing

  // Asks for the larger page cache of a bulk job on a file it writes (bulk_cache.h: 64 MiB, at
  // most two files of the process at once); true when the file has it. false gives it back (for
  // every handle of the process on the file: they share one connection); so does closing the
  // file's last handle.
  bool SetBulkCache(bool on);

  // Changes the database password (old must match; empty new removes it).
  void NewPassword(const QString& oldPassword, const QString& newPassword);

 private:
  friend class Workspace;
  friend class DBEngine;
  friend class HeldWrites;
  explicit Database(std::shared_ptr<detail::DatabaseState> state);
  detail::DatabaseState& state() const;
  std::shared_ptr<detail::DatabaseState> state_;
};

}  // namespace korvian::dao
