/*
 * Forwards the calls of Recordset and FieldValue to one shared recordset state. A Recordset owns a
 * share of that state, while a FieldValue holds a weak reference and a column number. Position,
 * edit mode and current index live in the state, so all copies of a handle move and edit together.
 */
#include "platform/dao/handles/recordset.h"

#include "platform/dao/handles/recordset_state.h"
#include "platform/dao/storage/jet_errors.h"

namespace korvian::dao {

detail::RecordsetState& FieldValue::recordset() const {
  // The reference is weak, so a field kept by a caller does not keep the recordset alive.
  const auto recordset = recordset_.lock();
  if (!recordset) raiseJet(errObjectInvalid);
  return *recordset;  // the caller's Recordset handle or the database keeps it alive meanwhile
}

QVariant FieldValue::Value() const { return recordset().value(column_); }
QString FieldValue::Name() const { return recordset().field(column_).name; }
DataType FieldValue::Type() const { return recordset().field(column_).type; }
int FieldValue::Size() const {
  // Only Text fields report a width; Memo and the other types give 0.
  const auto& field = recordset().field(column_);
  return field.type == dbText ? field.textWidth() : 0;
}
void FieldValue::setValue(const QVariant& value) { recordset().setValue(column_, value); }

Recordset::Recordset() = default;
Recordset::Recordset(std::shared_ptr<detail::RecordsetState> state) : state_(std::move(state)) {}

detail::RecordsetState& Recordset::state() const {
  // A handle that was never assigned raises errObjectNotSet here, before any state is touched.
  if (!state_) raiseJet(errObjectNotSet);
  return *state_;
}

bool Recordset::Eof() const { return state().eof(); }
bool Recordset::Bof() const { return state().bof(); }
void Recordset::MoveNext() { state().moveNext(); }
void Recordset::MovePrevious() { state().movePrevious(); }
void Recordset::MoveFirst() { state().moveFirst(); }
void Recordset::MoveLast() { state().moveLast(); }

// The name is resolved once, to a position. The field holds no value, so after a move it reads the
// new current record.
FieldValue Recordset::Fields(const QString& name) const { return FieldValue(state_, state().fieldPosition(name)); }
FieldValue Recordset::Fields(int index) const {
  // Called for its check of the index, its result being dropped: a bad index is raised here and
  // not at the first use of the field.
  state().field(index);
  return FieldValue(state_, index);
}
int Recordset::FieldCount() const { return state().fieldCount(); }

void Recordset::AddNew() { state().addNew(); }
void Recordset::Edit() { state().edit(); }
void Recordset::Update() { state().update(); }
void Recordset::CancelUpdate() { state().cancelUpdate(); }
void Recordset::Delete() { state().deleteCurrent(); }
int Recordset::EditMode() const { return state().editMode(); }

QString Recordset::Index() const { return state().indexName(); }
void Recordset::setIndex(const QString& name) { state().setIndex(name); }
void Recordset::Seek(const QString& comparison, const QVariantList& key) { state().seek(comparison, key); }
bool Recordset::NoMatch() const { return state().noMatch(); }

long long Recordset::RecordCount() const { return state().recordCount(); }

RecordsetType Recordset::Type() const {
  switch (state().kind()) {
    case detail::RecordsetState::Kind::Table: return dbOpenTable;
    case detail::RecordsetState::Kind::Dynaset: return dbOpenDynaset;
    case detail::RecordsetState::Kind::Static: return dbOpenSnapshot;
    case detail::RecordsetState::Kind::ForwardOnly: return dbOpenForwardOnly;
  }
  // Reached only by a value outside the enumerators. Without a default label, compilers can warn
  // when a new kind is not handled above.
  return dbOpenDefault;
}

bool Recordset::Updatable() const { return state().updatable(); }
QString Recordset::Name() const { return state().name(); }
void Recordset::Close() { state().close(); }
// Does not go through state(), so an unassigned handle answers false instead of raising.
bool Recordset::IsOpen() const { return state_ && state_->isOpen(); }

}  // namespace korvian::dao
