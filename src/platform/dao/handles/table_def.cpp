/*
 * Builds table definitions in memory and, once a table belongs to a database, applies changes to
 * its schema too. The classes are handles over shared state, so a copy returned by a collection
 * changes the same field, index or table. A draft is filled through CreateField, CreateIndex and
 * the collections, then written whole by TableDefCollection::Append. From then on, operations that
 * reach the schema call it first and update the shared state afterwards, so an error raised by the
 * schema call leaves the state as it was.
 */
#include "platform/dao/handles/table_def.h"

#include "platform/dao/connection/schema_editor.h"
#include "platform/dao/handles/database_state.h"
#include "platform/dao/handles/table_state.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/value_codec.h"

#include "common/run/clock.h"

namespace korvian::dao {

using detail::FieldState;
using detail::IndexState;
using detail::TableState;

namespace {

// Returns the table only when it is appended, which tells the setters whether a change must reach
// the database. Null covers fields of a draft, fields that name an index column, and fields whose
// table state is gone: the link back is weak, since the table owns its fields and a strong link
// would form a cycle.
std::shared_ptr<TableState> ownerOf(const detail::FieldState& field) {
  auto table = field.table.lock();
  return table && table->appended() ? table : nullptr;
}

// Finds a Field or Index by name, ignoring case, and gives -1 when there is none.
template <typename Item>
int positionByName(const std::vector<Item>& items, const QString& name) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].Name().compare(name, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

}  // namespace

namespace detail {

// Flattens the handles into the plain layout that appendTable writes. It reads through the
// getters, so derived values are included: the storage flag in the attributes, and Unique for a
// primary key.
TableLayout TableState::layout() const {
  TableLayout table;
  table.name = name;
  for (const Field& field : fields) {
    FieldLayout layout;
    layout.name = field.Name();
    layout.type = field.Type();
    // Size() gives the effective width, so a Text field created without one is written with its
    // default width and not with 0.
    layout.size = field.Type() == dbText ? field.Size() : 0;
    layout.attributes = field.Attributes();
    layout.allowZeroLength = field.AllowZeroLength();
    layout.required = field.Required();
    table.fields.push_back(layout);
  }
  for (const Index& index : indexes) {
    table.indexes.push_back(IndexLayout{index.Name(), index.Primary(), index.Unique(), index.FieldNames()});
  }
  return table;
}

}  // namespace detail

// ---- Field -----------------------------------------------------------------------------------

Field::Field() : state_(std::make_shared<FieldState>()) {}
Field::Field(std::shared_ptr<FieldState> state) : state_(std::move(state)) {}

QString Field::Name() const { return state_->layout.name; }

void Field::setName(const QString& name) {
  if (const auto table = ownerOf(*state_)) {
    // The schema call needs the old name to find the column, so the state is renamed only
    // afterwards.
    detail::renameColumn(table->database->writableConnection(), table->name, state_->layout.name, name);
  } else {
    detail::validateName(name);
  }
  state_->layout.name = name;
}

DataType Field::Type() const { return state_->layout.type; }

void Field::setType(DataType type) {
  if (ownerOf(*state_)) raiseJet(errOperationNotSupported);
  state_->layout.type = type;
}

int Field::Size() const { return state_->layout.type == dbText ? state_->layout.textWidth() : 0; }

void Field::setSize(int size) {
  if (ownerOf(*state_)) raiseJet(errOperationNotSupported);
  // Zero is accepted and means that no width was given; 255 is the largest width, so 256 is
  // refused.
  if (size < 0 || size > 255) raiseJet(errInvalidProperty);
  state_->layout.size = size;
}

// Only the counter flag is taken from what was set; the storage flag follows from the type. A
// dbLong counter reports dbAutoIncrField and dbFixedField, while a Text field reports
// dbVariableField even if dbFixedField was set.
int Field::Attributes() const {
  const int storage = isTextType(state_->layout.type) ? dbVariableField : dbFixedField;
  return (state_->layout.attributes & dbAutoIncrField) | storage;
}

void Field::setAttributes(int attributes) {
  if (ownerOf(*state_)) raiseJet(errOperationNotSupported);
  // The type is checked at this moment, so a counter field must be made dbLong before the flag is
  // set.
  if ((attributes & dbAutoIncrField) && state_->layout.type != dbLong) raiseJet(errInvalidProperty);
  state_->layout.attributes = attributes;
}

bool Field::AllowZeroLength() const { return isTextType(state_->layout.type) && state_->layout.allowZeroLength; }

void Field::setAllowZeroLength(bool allow) {
  // Turning the option off is accepted for any type; only turning it on needs a text type.
  if (!isTextType(state_->layout.type) && allow) raiseJet(errInvalidProperty);
  if (const auto table = ownerOf(*state_)) {
    // The change is made on a copy, so the shared state still holds the old value if alterColumn
    // raises an error.
    detail::FieldLayout changed = state_->layout;
    changed.allowZeroLength = allow;
    detail::alterColumn(table->database->writableConnection(), table->name, changed);
  }
  state_->layout.allowZeroLength = allow;
}

bool Field::Required() const { return state_->layout.required; }

void Field::setRequired(bool required) {
  if (ownerOf(*state_)) raiseJet(errOperationNotSupported);
  state_->layout.required = required;
}

// The position is looked up in the table's list and not stored, so it moves down when an earlier
// field is deleted. A field without a table gives 0, the same as a first field.
int Field::OrdinalPosition() const {
  const auto table = state_->table.lock();
  if (!table) return 0;
  return positionByName(table->fields, state_->layout.name);
}

// ---- FieldCollection -------------------------------------------------------------------------

FieldCollection::FieldCollection(std::shared_ptr<TableState> table, std::vector<Field>* fields)
    : table_(std::move(table)), fields_(fields) {}

int FieldCollection::Count() const { return int(fields_->size()); }

Field FieldCollection::Item(int index) const {
  if (index < 0 || index >= Count()) raiseJet(errItemNotFound);
  return (*fields_)[size_t(index)];
}

Field FieldCollection::operator()(const QString& name) const {
  const int position = positionByName(*fields_, name);
  if (position < 0) raiseJet(errItemNotFound);
  return (*fields_)[size_t(position)];
}

bool FieldCollection::Contains(const QString& name) const { return positionByName(*fields_, name) >= 0; }

void FieldCollection::Append(const Field& field) {
  detail::validateName(field.Name());
  // The same clash has two error numbers: one for a column that already exists in an appended
  // table, another for a name given twice in a draft or an index.
  if (Contains(field.Name())) raiseJet(table_ && table_->appended() ? errFieldExists : errFieldDefinedTwice, field.Name(),
                                       table_ ? table_->name : QString());
  if (table_ && table_->appended()) {
    detail::addColumn(table_->database->writableConnection(), table_->name, field.state_->layout);
  }
  // The caller's handle shares its state with the stored copy, so it too is now tied to the table.
  // Fields of an index get no link, and renaming one therefore never renames a column.
  if (table_) field.state_->table = table_;
  fields_->push_back(field);
}

void FieldCollection::Delete(const QString& name) {
  const int position = positionByName(*fields_, name);
  if (position < 0) raiseJet(errItemNotFound);
  if (table_ && table_->appended()) {
    detail::dropColumn(table_->database->writableConnection(), table_->name, name, errItemNotFound);
  }
  fields_->erase(fields_->begin() + position);
}

// ---- Index -----------------------------------------------------------------------------------

Index::Index() : state_(std::make_shared<IndexState>()) {}
Index::Index(std::shared_ptr<IndexState> state) : state_(std::move(state)) {}

QString Index::Name() const { return state_->layout.name; }
bool Index::Primary() const { return state_->layout.primary; }
// Setting a primary key also sets unique, but clearing it leaves unique as it is.
void Index::setPrimary(bool primary) {
  state_->layout.primary = primary;
  if (primary) state_->layout.unique = true;
}
// A primary key counts as unique even after setUnique(false).
bool Index::Unique() const { return state_->layout.unique || state_->layout.primary; }
void Index::setUnique(bool unique) { state_->layout.unique = unique; }

// Only the name is filled in; the type and size belong to the table's own column.
Field Index::CreateField(const QString& name) const {
  Field field;
  field.state_->layout.name = name;
  return field;
}

// The null table makes Append and Delete work in memory only. The collection points into this
// index's state without owning it, so it must not outlive the last Index handle.
FieldCollection Index::Fields() { return FieldCollection(nullptr, &state_->fields); }

QStringList Index::FieldNames() const {
  QStringList names;
  for (const Field& field : state_->fields) names << field.Name();
  return names;
}

// ---- IndexCollection -------------------------------------------------------------------------

IndexCollection::IndexCollection(std::shared_ptr<TableState> table) : table_(std::move(table)) {}

int IndexCollection::Count() const { return int(table_->indexes.size()); }

Index IndexCollection::Item(int index) const {
  if (index < 0 || index >= Count()) raiseJet(errItemNotFound);
  return table_->indexes[size_t(index)];
}

Index IndexCollection::operator()(const QString& name) const {
  const int position = positionByName(table_->indexes, name);
  if (position < 0) raiseJet(errItemNotFound);
  return table_->indexes[size_t(position)];
}

bool IndexCollection::Contains(const QString& name) const { return positionByName(table_->indexes, name) >= 0; }

void IndexCollection::Append(const Index& index) {
  detail::validateName(index.Name());
  if (Contains(index.Name())) raiseJet(errIndexExists, table_->name, index.Name());
  // On a draft the index is only listed, and appendTable creates it later. On an appended table it
  // is created now from its present columns and flags, so these must be complete before the call.
  if (table_->appended()) {
    detail::createIndex(table_->database->writableConnection(), table_->name,
                        detail::IndexLayout{index.Name(), index.Primary(), index.Unique(), index.FieldNames()});
  }
  table_->indexes.push_back(index);
}

void IndexCollection::Delete(const QString& name) {
  const int position = positionByName(table_->indexes, name);
  if (position < 0) raiseJet(errItemNotFound);
  if (table_->appended()) detail::dropIndex(table_->database->writableConnection(), table_->name, name);
  table_->indexes.erase(table_->indexes.begin() + position);
}

// ---- TableDef --------------------------------------------------------------------------------

TableDef::TableDef() : state_(std::make_shared<TableState>()) {}
TableDef::TableDef(std::shared_ptr<TableState> state) : state_(std::move(state)) {}

QString TableDef::Name() const { return state_->name; }

void TableDef::setName(const QString& name) {
  if (state_->appended()) {
    detail::renameTable(state_->database->writableConnection(), state_->name, name);
  } else {
    detail::validateName(name);
  }
  state_->name = name;
}

Field TableDef::CreateField(const QString& name, DataType type, int size) const {
  // The range is checked for all types, so a dbLong field with size 300 is refused, although a
  // valid size for a type other than Text is simply stored as 0.
  if (size < 0 || size > 255) raiseJet(errInvalidProperty);
  Field field;
  field.state_->layout.name = name;
  field.state_->layout.type = type;
  field.state_->layout.size = type == dbText ? size : 0;
  return field;
}

Index TableDef::CreateIndex(const QString& name) const {
  Index index;
  index.state_->layout.name = name;
  return index;
}

FieldCollection TableDef::Fields() { return FieldCollection(state_, &state_->fields); }

IndexCollection TableDef::Indexes() { return IndexCollection(state_); }

Field TableDef::AppendField(const QString& name, DataType type, int size) {
  Field field = CreateField(name, type, size);
  Fields().Append(field);
  return field;
}

// Columns and the primary flag are set before the index is appended, because on an appended table
// that last step creates it at once.
Index TableDef::AppendIndex(const QString& name, const QStringList& fields, bool primary) {
  Index index = CreateIndex(name);
  for (const QString& field : fields) index.Fields().Append(index.CreateField(field));
  index.setPrimary(primary);
  Indexes().Append(index);
  return index;
}

long long TableDef::RecordCount() const {
  if (!state_->appended()) return 0;
  return detail::tableRowCount(state_->database->connection().db(), state_->name);
}

QDateTime TableDef::DateCreated() const {
  if (!state_->appended()) return {};
  const QString stored = detail::metaValue(state_->database->connection().db(), detail::createdKey(state_->name));
  // The text must match this format exactly; if it is empty or differs, Qt returns an invalid
  // QDateTime.
  return QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

int TableDef::Attributes() const { return 0; }

// ---- TableDefCollection ----------------------------------------------------------------------

TableDefCollection::TableDefCollection(std::shared_ptr<detail::DatabaseState> database)
    : database_(std::move(database)), names_(detail::userTableNames(database_->connection().db())) {}

// Counts the names read when this collection was constructed, as changed since by its own Append
// and Delete. Tables created or dropped by other means do not alter it, whereas lookup by name
// reads the current schema.
int TableDefCollection::Count() const { return int(names_.size()); }

TableDef TableDefCollection::Item(int index) const {
  if (index < 0 || index >= Count()) raiseJet(errItemNotFound);
  return (*this)(names_[index]);
}

// Builds a new, separate state from the stored schema on each call, so two lookups of one table do
// not share later changes in memory. The table's name takes its stored spelling, not the caller's.
TableDef TableDefCollection::operator()(const QString& name) const {
  const std::optional<detail::TableLayout> layout = detail::readTableLayout(database_->connection().db(), name);
  if (!layout) raiseJet(errItemNotFound);
  auto state = std::make_shared<TableState>();
  state->name = layout->name;
  state->database = database_;
  for (const detail::FieldLayout& fieldLayout : layout->fields) {
    auto field = std::make_shared<FieldState>();
    field->layout = fieldLayout;
    field->table = state;
    // Fields go straight into the list, since FieldCollection::Append on an appended table would
    // try to add a column that is already there.
    state->fields.push_back(Field(field));
  }
  for (const detail::IndexLayout& indexLayout : layout->indexes) {
    auto index = std::make_shared<IndexState>();
    index->layout = indexLayout;
    for (const QString& column : indexLayout.fields) {
      Field field;
      field.state_->layout.name = column;
      index->fields.push_back(field);
    }
    state->indexes.push_back(Index(index));
  }
  return TableDef(state);
}

bool TableDefCollection::Contains(const QString& name) const { return names_.contains(name, Qt::CaseInsensitive); }

void TableDefCollection::Append(const TableDef& table) {
  if (table.state_->appended()) raiseJet(errTableExists, table.Name());
  detail::appendTable(database_->writableConnection(), table.state_->layout(), systemClock().now());
  // The definition is attached only after the table has been written. If appendTable raises an
  // error, it stays a draft that can be corrected and appended again.
  table.state_->database = database_;
  for (Field& field : table.state_->fields) field.state_->table = table.state_;
  names_ << table.Name();
}

void TableDefCollection::Delete(const QString& name) {
  detail::dropTable(database_->writableConnection(), name, errItemNotFound);
  // Names are compared without case, so deleting "streets" also removes a listed "Streets".
  names_.removeIf([&](const QString& stored) { return stored.compare(name, Qt::CaseInsensitive) == 0; });
}

}  // namespace korvian::dao
