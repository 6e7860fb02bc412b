/*
 * Each handle is a thin front for a shared DatabaseState: copies hold the same pointer, so closing
 * one closes them all. Methods that would not otherwise touch the connection call
 * state().connection() first, purely for its check that the database is still open. Name,
 * Exclusive and RecordsAffected read stored values and keep answering after Close.
 */
#include "platform/dao/handles/database.h"

#include "platform/dao/handles/database_state.h"
#include "platform/dao/handles/recordset_state.h"
#include "platform/dao/handles/table_state.h"
#include "platform/dao/storage/jet_errors.h"

namespace korvian::dao {

Database::Database() = default;
Database::Database(std::shared_ptr<detail::DatabaseState> state) : state_(std::move(state)) {}

detail::DatabaseState& Database::state() const {
  if (!state_) raiseJet(errObjectNotSet);
  return *state_;
}

// Answers false for a handle that was never set, where going through state() would raise.
bool Database::IsOpen() const { return state_ && state_->isOpen(); }
QString Database::Name() const { return state().name(); }

QString Database::Version() const {
  state().connection();
  return QStringLiteral("4.0");
}

bool Database::Updatable() const {
  state().connection();
  return !state().readOnly();
}

bool Database::SetBulkCache(bool on) { return state().connection().setBulkCache(on); }

bool Database::Exclusive() const { return state().exclusive(); }
void Database::Close() { state().close(); }

void Database::Execute(const QString& sql, const QVariantList& params) { state().execute(sql, params); }
long long Database::RecordsAffected() const { return state().recordsAffected(); }

Recordset Database::OpenRecordset(const QString& source, RecordsetType type, int options, const QVariantList& params) {
  state().connection();
  return Recordset(detail::RecordsetState::open(state_, source, type, options, params));
}

TableDef Database::CreateTableDef(const QString& name) const {
  state().connection();
  TableDef table;
  table.state_->name = name;
  return table;
}

TableDefCollection Database::TableDefs() const {
  state().connection();
  return TableDefCollection(state_);
}

TableDef Database::TableDefs(const QString& name) const { return TableDefs()(name); }

void Database::NewPassword(const QString& oldPassword, const QString& newPassword) {
  // The connection may be shared with a writable handle and would then accept the change, so the
  // refusal has to come from this handle's own state.
  state().requireWritable();
  state().connection().setPassword(oldPassword, newPassword);
}

}  // namespace korvian::dao
