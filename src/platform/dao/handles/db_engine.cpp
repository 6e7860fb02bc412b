/*
 * Turns calls on the engine and its workspaces into work on shared state objects. The engine keeps
 * a list of workspace states, and a Workspace is a thin handle on one of them, so copies act on
 * the same session. Opening or creating a file first makes a connection, wraps it in a database
 * state, adds that to the workspace and hands back a Database on it. Calls that need a live
 * session check for a missing or closed state first. Compaction goes by file path and involves no
 * workspace.
 */
#include "platform/dao/handles/db_engine.h"

#include "platform/dao/connection/compaction.h"
#include "platform/dao/connection/connection.h"
#include "platform/dao/handles/database_state.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/schema.h"
#include "platform/dao/storage/value_codec.h"

#include "common/run/clock.h"

#include <QStringList>

namespace korvian::dao {
namespace {

// The password of a connect or locale string (";PWD=..."), or an empty text.
QString passwordOf(const QString& connect) {
  // The first PWD part wins. Its key is trimmed and matched in any case, while the value is
  // everything after the first equals sign, untrimmed: ";pwd =a=b" gives "a=b".
  for (const QString& part : connect.split(QLatin1Char(';'))) {
    const qsizetype equals = part.indexOf(QLatin1Char('='));
    if (equals > 0 && part.left(equals).trimmed().compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0)
      return part.mid(equals + 1);
  }
  return QStringLiteral("");
}

}  // namespace

// ---- Workspace -------------------------------------------------------------------------------

Workspace::Workspace() = default;
Workspace::Workspace(std::shared_ptr<detail::WorkspaceState> state) : state_(std::move(state)) {}

QString Workspace::Name() const { return state_ ? state_->name() : QString(); }
QString Workspace::UserName() const { return state_ ? state_->user() : QString(); }

Database Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly, const QString& connect) {
  if (!state_ || state_->closed()) raiseJet(errObjectInvalid);
  auto connection = detail::Connection::open({path, exclusive, readOnly, false, passwordOf(connect)});
  // Mind the order: the connection takes exclusive before readOnly, the database state readOnly
  // before exclusive. Both are bool, so the compiler would not notice a swap.
  auto database = std::make_shared<detail::DatabaseState>(std::move(connection), path, readOnly, exclusive);
  state_->add(database);
  return Database(database);
}

Database Workspace::CreateDatabase(const QString& path, const QString& locale) {
  if (!state_ || state_->closed()) raiseJet(errObjectInvalid);
  auto connection = detail::Connection::open({path, false, false, true, passwordOf(locale)});
  // The creation date is written in a batch of its own and committed before the handle is
  // returned, so it does not wait as a pending write. The workspace lists the database only after
  // this has succeeded.
  connection->beginWrite();
  detail::setMetaValue(connection->db(), QStringLiteral("created"), detail::storedDateText(systemClock().now()));
  connection->commitBatch();
  auto database = std::make_shared<detail::DatabaseState>(std::move(connection), path, false, false);
  state_->add(database);
  return Database(database);
}

int Workspace::DatabaseCount() const { return state_ ? int(state_->openDatabases().size()) : 0; }

Database Workspace::Databases(int index) const {
  // One copy of the list serves both the range check and the access. A handle without state gives
  // an empty list, so every index raises errItemNotFound.
  const auto open = state_ ? state_->openDatabases() : std::vector<std::shared_ptr<detail::DatabaseState>>{};
  if (index < 0 || size_t(index) >= open.size()) raiseJet(errItemNotFound);
  return Database(open[size_t(index)]);
}

// Unlike the transaction calls, this accepts a handle without state and does nothing.
void Workspace::Close() {
  if (state_) state_->close();
}

void Workspace::BeginTrans() {
  if (!state_ || state_->closed()) raiseJet(errObjectInvalid);
  state_->beginTransaction();
}

void Workspace::CommitTrans() {
  if (!state_ || state_->closed()) raiseJet(errObjectInvalid);
  state_->commitTransaction();
}

void Workspace::Rollback() {
  if (!state_ || state_->closed()) raiseJet(errObjectInvalid);
  state_->rollbackTransaction();
}

// ---- DBEngine --------------------------------------------------------------------------------

struct DBEngine::Private {
  // Shared with the Workspace handles, so a state dropped from this list lives on while a handle
  // refers to it.
  std::vector<std::shared_ptr<detail::WorkspaceState>> workspaces;
};

DBEngine::DBEngine() : d_(std::make_unique<Private>()) {
  d_->workspaces.push_back(
      std::make_shared<detail::WorkspaceState>(QStringLiteral("#Default Workspace#"), QStringLiteral("admin")));
}

// Defined here because unique_ptr needs the complete Private to delete it.
DBEngine::~DBEngine() = default;

DBEngine& DBEngine::instance() {
  static DBEngine engine;
  return engine;
}

Workspace DBEngine::Workspaces(int index) {
  // Closed workspaces are dropped only here, which moves later ones down: with 1 closed, the
  // former 2 is found at 1. An index is therefore no lasting name for a workspace.
  std::erase_if(d_->workspaces, [](const auto& workspace) { return workspace->closed(); });
  if (index < 0 || size_t(index) >= d_->workspaces.size()) raiseJet(errItemNotFound);
  return Workspace(d_->workspaces[size_t(index)]);
}

int DBEngine::WorkspaceCount() const {
  // Being const, this skips closed workspaces without erasing them, and so agrees with the range
  // Workspaces accepts.
  return int(std::count_if(d_->workspaces.begin(), d_->workspaces.end(),
                           [](const auto& workspace) { return !workspace->closed(); }));
}

Workspace DBEngine::CreateWorkspace(const QString& name, const QString& user, const QString&) {
  auto workspace = std::make_shared<detail::WorkspaceState>(name, user);
  d_->workspaces.push_back(workspace);
  return Workspace(workspace);
}

Database DBEngine::OpenDatabase(const QString& path, bool exclusive, bool readOnly, const QString& connect) {
  return Workspaces(0).OpenDatabase(path, exclusive, readOnly, connect);
}

Database DBEngine::CreateDatabase(const QString& path, const QString& locale) {
  return Workspaces(0).CreateDatabase(path, locale);
}

// The target locale and the options are accepted but not read; only the source password is taken
// from a connect string.
void DBEngine::CompactDatabase(const QString& src, const QString& dst, const QString&, int, const QString& srcConnect) {
  detail::FileSteps steps;
  detail::compactToFile(src, passwordOf(srcConnect), dst, steps);
}

void DBEngine::CompactInPlace(const QString& path, const QString& connect, const QString& keepCopyAt) {
  detail::FileSteps steps;
  detail::compactFileInPlace(path, passwordOf(connect), keepCopyAt, steps);
}

void DBEngine::Idle() { detail::Connection::commitAll(); }

void DBEngine::ReleaseMemory() { detail::Connection::releaseAllMemory(); }

QString DBEngine::Version() const { return QStringLiteral("4.0"); }

}  // namespace korvian::dao
