/*
 * Runs SQL on an open database and carries transactions across the databases of a workspace. A
 * database holds a shared connection until it is closed, and that pointer being null is what marks
 * it closed. Databases and recordsets are tracked by weak pointers, so tracking keeps none of them
 * alive. Text to execute is looked up among the connection's prepared statements, then tried as a
 * schema statement, and only then prepared as a data statement. A workspace counts its nesting
 * depth and passes each begin, commit and rollback to its open writable databases.
 */
#include "platform/dao/database_state.h"

#include "platform/dao/jet_errors.h"
#include "platform/dao/jet_sql.h"
#include "platform/dao/jet_sql_typing.h"
#include "platform/dao/recordset_state.h"
#include "platform/dao/schema_editor.h"
#include "platform/dao/sqlite_statement.h"
#include "platform/dao/value_codec.h"

#include "common/clock.h"

#include <sqlite3.h>

#include <optional>

namespace korvian::dao::detail {
namespace {

// Only the engine's data statements reach SQLite through Execute and queries.
void requireDataStatement(const QString& sql) {
  for (const SqlToken& token : tokenizeSql(sql)) {
    if (token.kind == SqlToken::Space || (token.kind == SqlToken::Punct && token.text == QLatin1String("("))) continue;
    static const QStringList allowed{QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                     QStringLiteral("DELETE")};
    if (token.kind == SqlToken::Word && allowed.contains(token.text, Qt::CaseInsensitive)) return;
    break;
  }
  raiseJet(errSqlStatement);
}

}  // namespace

DatabaseState::DatabaseState(std::shared_ptr<Connection> connection, QString name, bool readOnly, bool exclusive)
    : connection_(std::move(connection)), name_(std::move(name)), readOnly_(readOnly), exclusive_(exclusive) {}

DatabaseState::~DatabaseState() {
  try {
    // An exception leaving a destructor would end the program, so an engine error is logged here.
    // Callers that must know of lost writes have to call close themselves.
    close();
  } catch (const VbError& error) {
    qWarning("Database %s closed without its last writes: %s", qPrintable(name_), qPrintable(error.description()));
  }
}

Connection& DatabaseState::connection() const {
  if (!connection_) raiseJet(errObjectInvalid);
  return *connection_;
}

void DatabaseState::requireWritable() const {
  // Called for its check alone: a closed database reports that it is invalid before the read-only
  // question comes up.
  connection();
  if (readOnly_) raiseJet(errReadOnly);
}

void DatabaseState::track(const std::shared_ptr<RecordsetState>& recordset) {
  // Clearing out dead entries on each call keeps the list from growing with every recordset ever
  // opened.
  std::erase_if(recordsets_, [](const std::weak_ptr<RecordsetState>& weak) { return weak.expired(); });
  recordsets_.push_back(recordset);
}

// Recordsets are closed while the connection is still held. The batch is committed only by the
// last holder of the connection: with two handles on one file, closing the first leaves the batch
// pending and closing the second commits it. Calling close again does nothing.
void DatabaseState::close() {
  if (!connection_) return;
  for (const auto& weak : recordsets_) {
    if (const auto recordset = weak.lock()) recordset->close();
  }
  recordsets_.clear();
  // A batch that cannot be written is reported; the database then stays open.
  if (connection_.use_count() == 1) connection_->commitBatch();
  connection_.reset();
}

void DatabaseState::execute(const QString& sql, const QVariantList& params) {
  Connection& link = connection();
  // The connection keeps only data statements: a text found there is none of the schema's.
  sqlite3_stmt* statement = link.statements().find(sql);
  if (!statement) {
    if (const std::optional<DdlStatement> schemaStatement = parseDdl(sql)) {
      requireWritable();
      executeSchemaStatement(*schemaStatement);
      recordsAffected_ = 0;
      return;
    }
    requireDataStatement(sql);
    // Kept under the caller's original text, not the translated one, so that the next lookup with
    // the same text finds it and skips parsing and translation.
    statement = link.statements().insert(sql, prepareOne(link.db(), translateJetSql(sql, tablesOf(link))));
  }
  // A statement with result columns returns rows, which Execute has no way to hand back.
  if (sqlite3_column_count(statement) > 0) raiseJet(errCannotExecuteSelect);
  const int expected = sqlite3_bind_parameter_count(statement);
  // The error carries the number of missing values: 3 placeholders and 1 value give "2". Surplus
  // values are ignored.
  if (params.size() < expected) raiseJet(errTooFewParameters, QString::number(expected - params.size()));
  // SQLite numbers placeholders from 1, the list counts from 0.
  for (int i = 0; i < expected; ++i) bindValue(statement, i + 1, params[i]);
  requireWritable();
  link.beginWrite();
  while (stepRow(link.db(), statement)) {
  }
  // SQLite counts the rows of the latest completed INSERT, UPDATE or DELETE, so this is read
  // before anything else runs on the connection.
  recordsAffected_ = sqlite3_changes64(link.db());
}

void DatabaseState::executeSchemaStatement(const DdlStatement& statement) {
  Connection& link = connection();
  switch (statement.kind) {
    case DdlStatement::CreateTable: appendTable(link, statement.tableLayout, systemClock().now()); break;
    case DdlStatement::CreateIndex: createIndex(link, statement.table, statement.index); break;
    case DdlStatement::DropIndex: dropIndex(link, statement.table, statement.index.name); break;
    case DdlStatement::DropTable: dropTable(link, statement.table, errTableNotExists); break;
    case DdlStatement::AddColumn: addColumn(link, statement.table, statement.field); break;
    case DdlStatement::DropColumn: dropColumn(link, statement.table, statement.field.name, errNoSuchField); break;
    case DdlStatement::AlterColumn: alterColumn(link, statement.table, statement.field); break;
  }
}

void WorkspaceState::add(const std::shared_ptr<DatabaseState>& database) {
  if (closed_) raiseJet(errObjectInvalid);
  std::erase_if(databases_, [](const std::weak_ptr<DatabaseState>& weak) {
    const auto live = weak.lock();
    return !live || !live->isOpen();
  });
  databases_.push_back(database);
  if (transactionDepth_ > 0) {
    // A database opened inside transactions is brought to the workspace's depth, so that later
    // commits and rollbacks find a matching level: at depth 2 it begins two.
    for (int level = 0; level < transactionDepth_ && !database->readOnly(); ++level) database->connection().beginTransaction();
  }
}

// The returned shared pointers keep each database alive while a caller loops over them.
std::vector<std::shared_ptr<DatabaseState>> WorkspaceState::openDatabases() {
  std::vector<std::shared_ptr<DatabaseState>> open;
  for (const auto& weak : databases_) {
    const auto database = weak.lock();
    if (database && database->isOpen()) open.push_back(database);
  }
  return open;
}

void WorkspaceState::close() {
  while (transactionDepth_ > 0) rollbackTransaction();
  std::optional<VbError> failure;
  for (const auto& database : openDatabases()) {
    try {
      database->close();
    } catch (const VbError& error) {
      // One failing database does not keep the others from being closed; the first error is thrown
      // once all have been tried.
      if (!failure) failure = error;
    }
  }
  databases_.clear();
  closed_ = true;
  if (failure) throw *failure;
}

void WorkspaceState::beginTransaction() {
  // Five levels may be open at once; the sixth begin is refused.
  if (transactionDepth_ >= 5) raiseJet(errOperationNotSupported);
  for (const auto& database : openDatabases()) {
    if (!database->readOnly()) database->connection().beginTransaction();
  }
  ++transactionDepth_;
}

void WorkspaceState::commitTransaction() {
  // A commit without an open transaction is silently ignored, as is a rollback.
  if (transactionDepth_ == 0) return;
  for (const auto& database : openDatabases()) {
    if (!database->readOnly()) database->connection().commitTransaction();
  }
  --transactionDepth_;
}

void WorkspaceState::rollbackTransaction() {
  if (transactionDepth_ == 0) return;
  for (const auto& database : openDatabases()) {
    if (!database->readOnly()) database->connection().rollbackTransaction();
  }
  --transactionDepth_;
}

}  // namespace korvian::dao::detail
