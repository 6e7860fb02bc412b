/*
 * Runs SQL for a database handle and carries nested transactions across the connections of a
 * workspace. A statement text is looked up among the prepared ones first; only an unknown text is
 * parsed as a schema change or translated, prepared and kept with its plan. Workspaces hold
 * databases weakly but the connections of a running transaction strongly, so a transaction
 * outlives the handles closed inside it. Loops over several connections or databases finish before
 * the first failure is thrown.
 */
#include "platform/dao/handles/database_state.h"

#include "platform/dao/connection/schema_editor.h"
#include "platform/dao/handles/recordset_state.h"
#include "platform/dao/sql/data_statement.h"
#include "platform/dao/sql/jet_sql.h"
#include "platform/dao/sql/jet_sql_typing.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/sqlite_statement.h"
#include "platform/dao/storage/value_codec.h"

#include "common/run/clock.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace korvian::dao::detail {

DatabaseState::DatabaseState(std::shared_ptr<Connection> connection, QString name, bool readOnly, bool exclusive)
    : connection_(std::move(connection)), name_(std::move(name)), readOnly_(readOnly), exclusive_(exclusive) {}

// The connection commits what is left when it closes; a failure there is kept for the next
// open of the file.
DatabaseState::~DatabaseState() { closeRecordsets(); }

Connection& DatabaseState::connection() const {
  if (!connection_) raiseJet(errObjectInvalid);
  // A failure the connection has kept surfaces here, at the next call that needs the connection,
  // whichever handle makes it.
  connection_->raisePendingFailure();
  return *connection_;
}

void DatabaseState::requireWritable() const { writableConnection(); }

Connection& DatabaseState::writableConnection() const {
  // Fetched before the read-only test, so a closed read-only database reports that it is closed.
  Connection& link = connection();
  if (readOnly_) raiseJet(errReadOnly);
  return link;
}

void DatabaseState::track(const std::shared_ptr<RecordsetState>& recordset) {
  // Dropping expired entries at each new recordset keeps the list from growing with every
  // recordset ever opened.
  std::erase_if(recordsets_, [](const std::weak_ptr<RecordsetState>& weak) { return weak.expired(); });
  recordsets_.push_back(recordset);
}

void DatabaseState::closeRecordsets() {
  for (const auto& weak : recordsets_) {
    if (const auto recordset = weak.lock()) recordset->close();
  }
  recordsets_.clear();
}

void DatabaseState::close() {
  // A second close does nothing, which lets copies of a handle all call it.
  if (!connection_) return;
  closeRecordsets();
  // A writable handle commits the batch (also when other handles share the connection); a
  // batch that cannot be written is reported and the database then stays open.
  connection_->raisePendingFailure();
  // A read-only handle leaves the batch alone while anything else holds the connection: with one
  // writer and one reader the count is at least 2, and the reader's close commits nothing. As the
  // last holder it does commit.
  if (!readOnly_ || connection_.use_count() == 1) connection_->commitBatch();
  connection_.reset();
}

namespace {

// The bare form of a planned statement with params bound, when every typed value is in the form
// its column stores; nullptr otherwise.
sqlite3_stmt* boundBareStatement(Connection& link, const QString& sql, const BareParameterSql& bare,
                                 const QVariantList& params) {
  // Keyed by the caller's text although the statement is prepared from bare.sql, so a repeated
  // call finds it without translating again.
  sqlite3_stmt* statement = link.bareStatements().find(sql);
  if (!statement) statement = link.bareStatements().insert(sql, prepareOne(link.db(), bare.sql));
  if (sqlite3_column_count(statement) > 0) raiseJet(errCannotExecuteSelect);
  // A null result sends execute to the typed statement, which is bound through bindParameters
  // instead.
  return bindParametersAsStored(statement, params, bare.types) ? statement : nullptr;
}

}  // namespace

void DatabaseState::execute(const QString& sql, const QVariantList& params) {
  Connection& link = connection();
  // Null on the first run of a text, so that run takes the typed form; the bare form can serve
  // from the second run on.
  const Connection::StatementPlan* plan = link.statementPlan(sql);
  // Values already in their stored form skip the per-value conversion calls.
  sqlite3_stmt* statement = plan && plan->bare ? boundBareStatement(link, sql, *plan->bare, params) : nullptr;
  if (!statement) {
    // The connection keeps only data statements: a text found there is none of the schema's.
    statement = link.statements().find(sql);
    if (!statement) {
      if (const std::optional<DdlStatement> schemaStatement = parseDdl(sql)) {
        requireWritable();
        executeSchemaStatement(*schemaStatement);
        // A schema change reports no rows; without this the count of the previous statement would
        // remain.
        recordsAffected_ = 0;
        return;
      }
      if (!isDataStatement(sql)) raiseJet(errSqlStatement);
      TablesTouched touched;
      TypedJetSql translated = translateTypedJetSql(sql, tablesOf(link));
      statement = link.statements().insert(sql, prepareOne(link.db(), translated.sql, &touched));
      link.addStatementPlan(sql, {touched, std::move(translated.bare)});
      // Read again because the lookup above came before the plan was added; the table uses below
      // need it.
      plan = link.statementPlan(sql);
    }
    if (sqlite3_column_count(statement) > 0) raiseJet(errCannotExecuteSelect);
    bindParameters(statement, params);
  }
  // Preparing and binding change nothing in the file, so the check can wait until here. A
  // read-only handle therefore hears about faulty SQL or a SELECT before it hears 3027.
  requireWritable();
  // Held in a local until the method returns, so the uses span the whole write.
  const std::vector<TableUse> uses = link.useTables(plan ? plan->touched : TablesTouched{});  // 3008 when denied
  link.beginWrite();
  while (stepRow(link.db(), statement)) {
  }
  // SQLite keeps this count per connection, and other handles share the connection, so it is
  // copied before another statement can replace it.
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
  // A database opened in the middle of a transaction joins at the current depth, so the coming
  // commit or rollback covers it too.
  if (transactionDepth_ > 0 && !database->readOnly()) enlist(database->sharedConnection());
}

void WorkspaceState::enlist(const std::shared_ptr<Connection>& connection) {
  connection->setTransactionDepth(transactionDepth_);
  // Two handles on one file share a connection; listing it once makes endTransaction end its level
  // once. The depth above is set on every call, as it changes with nesting.
  if (std::find(enlisted_.begin(), enlisted_.end(), connection) == enlisted_.end()) enlisted_.push_back(connection);
}

// The strong pointers returned keep each database alive while the caller works through the list.
std::vector<std::shared_ptr<DatabaseState>> WorkspaceState::openDatabases() {
  std::vector<std::shared_ptr<DatabaseState>> open;
  for (const auto& weak : databases_) {
    const auto database = weak.lock();
    if (database && database->isOpen()) open.push_back(database);
  }
  return open;
}

void WorkspaceState::close() {
  std::optional<VbError> failure;
  // This ends even when rollbacks fail, because endTransaction lowers the depth before it can
  // throw: from depth 2 it takes two rounds.
  while (transactionDepth_ > 0) {
    try {
      rollbackTransaction();
    } catch (const VbError& error) {
      if (!failure) failure = error;
    }
  }
  for (const auto& database : openDatabases()) {
    try {
      database->close();
    } catch (const VbError& error) {
      if (!failure) failure = error;
    }
  }
  databases_.clear();
  closed_ = true;
  if (failure) throw *failure;
}

void WorkspaceState::beginTransaction() {
  if (transactionDepth_ >= 5) raiseJet(errOperationNotSupported);
  // Raised before the loop so that enlist hands the new depth to the connections. Five levels may
  // nest; a sixth begin raises.
  ++transactionDepth_;
  for (const auto& database : openDatabases()) {
    if (!database->readOnly()) enlist(database->sharedConnection());
  }
}

void WorkspaceState::commitTransaction() {
  endTransaction([](Connection& connection, int depth) { connection.commitTransactionsAbove(depth); });
}

void WorkspaceState::rollbackTransaction() {
  endTransaction([](Connection& connection, int depth) { connection.rollbackTransactionsAbove(depth); });
}

void WorkspaceState::endTransaction(const std::function<void(Connection&, int)>& end) {
  if (transactionDepth_ == 0) return;
  --transactionDepth_;
  // Every connection ends its level even when another one fails; the first failure is raised.
  std::optional<VbError> failure;
  for (const auto& connection : enlisted_) {
    try {
      // The depth passed is the one that remains: ending the inner of two levels passes 1, ending
      // the outer passes 0.
      end(*connection, transactionDepth_);
    } catch (const VbError& error) {
      if (!failure) failure = error;
    }
  }
  // Must come before the throw, or a failed end would leave connections enlisted with no
  // transaction running.
  if (transactionDepth_ == 0) enlisted_.clear();
  if (failure) throw *failure;
}

}  // namespace korvian::dao::detail
