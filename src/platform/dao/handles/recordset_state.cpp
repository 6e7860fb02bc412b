/*
 * Chooses the kind of recordset for a table name or statement and holds what the kinds share: the
 * open and updatable checks, field access, the dispatch of moves, and editing. An edit starts with
 * addNew or edit, which fill buffer_; setValue changes the buffer and update writes it with one
 * INSERT or UPDATE. Moving or deleting drops a pending edit by resetting editMode_. After close,
 * whatever goes through requireOpen raises errObjectInvalid.
 */
#include "platform/dao/handles/recordset_state.h"

#include "platform/dao/connection/connection.h"
#include "platform/dao/handles/database_state.h"
#include "platform/dao/handles/recordset.h"
#include "platform/dao/sql/data_statement.h"
#include "platform/dao/sql/jet_sql.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/value_codec.h"

#include <sqlite3.h>

namespace korvian::dao::detail {

std::shared_ptr<RecordsetState> RecordsetState::open(const std::shared_ptr<DatabaseState>& database,
                                                     const QString& source, RecordsetType type, int options,
                                                     const QVariantList& params) {
  database->connection();
  const bool readOnly = database->readOnly() || (options & dbReadOnly) != 0;
  std::shared_ptr<RecordsetState> recordset;
  // Anything that is not a data statement is taken as a table name.
  if (!isDataStatement(source)) {
    QString table = source.trimmed();
    // Takes off the brackets of a Jet name: [Orders] has 8 characters, so mid(1, 6) leaves Orders.
    if (table.startsWith(QLatin1Char('[')) && table.endsWith(QLatin1Char(']'))) table = table.mid(1, table.size() - 2);
    const QString selectAll = QStringLiteral("SELECT * FROM ") + quoteIdentifier(table);
    switch (type) {
      case dbOpenDefault:
      case dbOpenTable:
        // The constructor is private, so std::make_shared could not call it.
        recordset.reset(new RecordsetState(database, Kind::Table, source));
        recordset->openTable(table, readOnly, options);
        break;
      case dbOpenDynaset:
        recordset.reset(new RecordsetState(database, Kind::Dynaset, source));
        recordset->openDynaset(table, selectAll, params, readOnly);
        break;
      default:
        recordset.reset(new RecordsetState(database, type == dbOpenForwardOnly ? Kind::ForwardOnly : Kind::Static, source));
        recordset->openQuery(selectAll, params);
    }

  } else {
    // A dynaset finds its rows by the rowid of one table, so only a select-all over a single table
    // can become one. Other statements turn into a static recordset, which is not updatable, even
    // when a dynaset was asked for.
    const std::optional<QString> table = singleTableOfSelectAll(source);
    if (type == dbOpenTable) raiseJet(errOperationNotSupported);
    if ((type == dbOpenDefault || type == dbOpenDynaset) && table) {
      recordset.reset(new RecordsetState(database, Kind::Dynaset, source));
      recordset->openDynaset(*table, source, params, readOnly);
    } else {
      recordset.reset(new RecordsetState(database, type == dbOpenForwardOnly ? Kind::ForwardOnly : Kind::Static, source));
      recordset->openQuery(source, params);
    }
  }
  // Reached only when opening succeeded; a recordset whose opening raised is not tracked.
  database->track(recordset);
  return recordset;
}

RecordsetState::RecordsetState(std::shared_ptr<DatabaseState> database, Kind kind, QString name)
    : database_(std::move(database)), kind_(kind), name_(std::move(name)) {}

RecordsetState::~RecordsetState() = default;

// Appends to uses_, because openDynaset has already put its write use there.
void RecordsetState::useTables(const TablesTouched& touched) {
  for (TableUse& use : connection().useTables(touched)) uses_.push_back(std::move(use));
}

void RecordsetState::requireOpen() const {
  if (!open_) raiseJet(errObjectInvalid);
}

// Statements get their database through here, so a closed recordset raises before it reaches
// SQLite.
Connection& RecordsetState::connection() const {
  requireOpen();
  return database_->connection();
}

void RecordsetState::requireUpdatable() const {
  requireOpen();
  if (!updatable_) raiseJet(errReadOnly);
}

// Calls sql only the first time a key is seen, so the key must carry everything the text depends
// on. The map keeps ownership; the pointer holds until close. Clearing the bindings matters to
// seek, which leaves Null values unbound and would otherwise compare with a value of an earlier
// call.
sqlite3_stmt* RecordsetState::cachedStatement(const QString& key, const std::function<QString()>& sql) {
  auto found = statements_.find(key);
  if (found == statements_.end()) found = statements_.emplace(key, prepareOne(connection().db(), sql())).first;
  sqlite3_reset(found->second.get());
  sqlite3_clear_bindings(found->second.get());
  return found->second.get();
}

// Column 0 is the rowid and field i is column i + 1; loadRow and readAhead rely on this layout.
QString RecordsetState::selectColumns() const {
  QStringList columns{QStringLiteral("rowid")};
  for (const FieldLayout& field : table_.fields) columns << quoteIdentifier(field.name);
  return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), quoteIdentifier(table_.name));
}

bool RecordsetState::eof() const {
  requireOpen();
  return eof_;
}

bool RecordsetState::bof() const {
  requireOpen();
  return bof_;
}

bool RecordsetState::noMatch() const {
  requireOpen();
  return noMatch_;
}

// Does not require an open recordset, unlike its neighbours; close leaves it at dbEditNone.
int RecordsetState::editMode() const { return editMode_; }

int RecordsetState::fieldCount() const {
  requireOpen();
  return int(fields_.size());
}

// When a query returns several columns of the same name, the first one wins.
int RecordsetState::fieldPosition(const QString& name) const {
  requireOpen();
  // Names equal regardless of case have the same length; the exact spelling is the quick match.
  for (size_t i = 0; i < fields_.size(); ++i) {
    const QString& candidate = fields_[i].name;
    if (candidate.size() == name.size() &&
        (candidate == name || candidate.compare(name, Qt::CaseInsensitive) == 0))
      return int(i);
  }
  raiseJet(errItemNotFound);
}

const FieldLayout& RecordsetState::field(int column) const {
  requireOpen();
  if (column < 0 || size_t(column) >= fields_.size()) raiseJet(errItemNotFound);
  return fields_[size_t(column)];
}

QVariant RecordsetState::value(int column) const {
  // Called for its checks: it raises on a closed recordset or a column out of range before the
  // vectors are indexed.
  field(column);
  // While an edit is pending, reads see the buffer, including values not yet written. After addNew
  // this works without a current record.
  if (editMode_ != dbEditNone) return buffer_[size_t(column)];
  if (!hasCurrent_) raiseJet(errNoCurrentRecord);
  return current_[size_t(column)];
}

void RecordsetState::setValue(int column, const QVariant& value) {
  const FieldLayout& target = field(column);
  requireUpdatable();
  if (editMode_ == dbEditNone) raiseJet(errUpdateWithoutEdit);
  // Counter values come from addNew and cannot be set by hand.
  if (target.autoIncrement()) raiseJet(errFieldNotUpdatable);
  buffer_[size_t(column)] = valueForField(value, target);
}

// ---- moving ----------------------------------------------------------------------------------

void RecordsetState::loadRow(sqlite3_stmt* statement) {
  std::vector<QVariant> values(fields_.size());
  // Skips column 0, the rowid.
  for (size_t i = 0; i < fields_.size(); ++i) values[i] = readColumn(statement, int(i) + 1, &fields_[i]);
  loadRow(sqlite3_column_int64(statement, 0), std::move(values));
}

void RecordsetState::loadRow(qint64 rowid, std::vector<QVariant> values) {
  rowid_ = rowid;
  current_ = std::move(values);
  hasCurrent_ = hasPosition_ = true;
  eof_ = bof_ = false;
}

// Clearing hasPosition_ makes the next table move start from an end. After running past the last
// row, for example, movePrevious finds eof_ set and walkFromEnd(false) lands on the last row.
void RecordsetState::clearPosition(bool atEnd) {
  hasCurrent_ = hasPosition_ = false;
  dropAhead();
  if (atEnd) {
    eof_ = true;
  } else {
    bof_ = true;
  }
}

void RecordsetState::moveFirst() {
  requireOpen();
  editMode_ = dbEditNone;
  noMatch_ = false;
  switch (kind_) {
    case Kind::Table: walkFromEnd(true); break;
    case Kind::ForwardOnly:
      // Rows already passed cannot be fetched again, so this succeeds only while the first row is
      // still the current one.
      if (rowsRead_ > 1 || eof_) raiseJet(errOperationNotSupported);
      break;
    default: moveDynaset(0, 1);
  }
}

void RecordsetState::moveLast() {
  requireOpen();
  editMode_ = dbEditNone;
  switch (kind_) {
    case Kind::Table: walkFromEnd(false); break;
    case Kind::ForwardOnly: {
      std::vector<QVariant> last = current_;
      // Steps through the remaining rows and then makes the last one current again. On the first
      // of 3 rows, two steps reach rows 2 and 3 and a third finds the end; rowsRead_ is 3, so
      // hasCurrent_ is set again and eof_ cleared.
      while (hasCurrent_) {
        last = current_;
        stepQuery();
      }
      current_ = last;
      hasCurrent_ = rowsRead_ > 0;
      eof_ = rowsRead_ == 0;
      break;
    }
    // Searches backward from the last place, so deleted rows at the end are passed over.
    default: moveDynaset(rowsSize() - 1, -1);
  }
}

void RecordsetState::moveNext() {
  requireOpen();
  editMode_ = dbEditNone;
  if (eof_) raiseJet(errNoCurrentRecord);
  switch (kind_) {
    case Kind::Table: moveTable(true); break;
    case Kind::ForwardOnly: stepQuery(); break;
    default: moveDynaset(position_ + 1, 1);
  }
}

void RecordsetState::movePrevious() {
  requireOpen();
  editMode_ = dbEditNone;
  if (bof_) raiseJet(errNoCurrentRecord);
  switch (kind_) {
    case Kind::Table: moveTable(false); break;
    case Kind::ForwardOnly: raiseJet(errOperationNotSupported);
    default: moveDynaset(position_ - 1, -1);
  }
}

// ---- changing --------------------------------------------------------------------------------

void RecordsetState::addNew() {
  requireUpdatable();
  // Fields start as Null. Counters are reserved now rather than at update, so that the caller can
  // read the new number while still filling in the record.
  buffer_.assign(fields_.size(), QVariant());
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].autoIncrement()) buffer_[i] = QVariant(int(connection().reserveCounter(table_.name)));
  }
  editMode_ = dbEditAdd;
}

void RecordsetState::edit() {
  requireUpdatable();
  if (!hasCurrent_) raiseJet(errNoCurrentRecord);
  // Works on a copy, so cancelUpdate only has to reset the mode.
  buffer_ = current_;
  editMode_ = dbEditInProgress;
}

void RecordsetState::update() {
  requireUpdatable();
  if (editMode_ == dbEditNone) raiseJet(errUpdateWithoutEdit);
  connection().beginWrite();
  if (editMode_ == dbEditAdd) {
    insertBuffer();
  } else {
    updateBuffer();
  }
  // Reached only when the write succeeded: if it raised, mode and buffer remain for another update
  // or a cancelUpdate. After an add the current record is still the one from before addNew.
  editMode_ = dbEditNone;
  dropAhead();
}

void RecordsetState::insertBuffer() {
  if (!insert_) {
    QStringList columns;
    QStringList params;
    // Parameters are numbered by field, so the text is the same for any row and is prepared once:
    // fields A and B give (A,B) VALUES (?1,?2).
    for (size_t i = 0; i < fields_.size(); ++i) {
      columns << quoteIdentifier(fields_[i].name);
      params << QStringLiteral("?%1").arg(i + 1);
    }
    insert_ = prepareOne(connection().db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(quoteIdentifier(table_.name), columns.join(QLatin1Char(',')),
                                                     params.join(QLatin1Char(','))));
  }
  sqlite3_stmt* statement = insert_.get();
  for (size_t i = 0; i < buffer_.size(); ++i) bindValue(statement, int(i) + 1, buffer_[i]);
  stepRow(connection().db(), statement);
  sqlite3_reset(statement);
  // The new row goes to the end of the dynaset, whatever the order or condition of its statement.
  if (kind_ == Kind::Dynaset) keys_.push_back(sqlite3_last_insert_rowid(connection().db()));
}

void RecordsetState::updateBuffer() {
  if (!update_) {
    QStringList assignments;
    // Writes every field, changed or not. The rowid takes the number after the last field: with 3
    // fields it is ?4.
    for (size_t i = 0; i < fields_.size(); ++i) assignments << QStringLiteral("%1=?%2").arg(quoteIdentifier(fields_[i].name)).arg(i + 1);
    update_ = prepareOne(connection().db(), QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
                                                .arg(quoteIdentifier(table_.name), assignments.join(QLatin1Char(',')))
                                                .arg(fields_.size() + 1));
  }
  sqlite3_stmt* statement = update_.get();
  for (size_t i = 0; i < buffer_.size(); ++i) bindValue(statement, int(i) + 1, buffer_[i]);
  checkBind(statement, sqlite3_bind_int64(statement, int(buffer_.size()) + 1, rowid_));
  stepRow(connection().db(), statement);
  sqlite3_reset(statement);
  // SQLite counts matched rows even when the values stay the same, so zero means that the row is
  // gone. current_ is replaced only after this check.
  if (sqlite3_changes(connection().db()) == 0) raiseJet(errRecordDeleted);
  current_ = buffer_;
}

void RecordsetState::cancelUpdate() {
  requireOpen();
  if (editMode_ == dbEditNone) raiseJet(errUpdateWithoutEdit);
  editMode_ = dbEditNone;
}

void RecordsetState::deleteCurrent() {
  requireUpdatable();
  if (!hasCurrent_) raiseJet(errNoCurrentRecord);
  editMode_ = dbEditNone;
  connection().beginWrite();
  if (!delete_) {
    delete_ = prepareOne(connection().db(),
                         QStringLiteral("DELETE FROM %1 WHERE rowid=?1").arg(quoteIdentifier(table_.name)));
  }
  sqlite3_reset(delete_.get());
  checkBind(delete_.get(), sqlite3_bind_int64(delete_.get(), 1, rowid_));
  stepRow(connection().db(), delete_.get());
  sqlite3_reset(delete_.get());
  // rowid_, current_ and hasPosition_ stay as they are, so a table-type recordset can still move
  // on from the place of the deleted row. A dynaset keeps position_ and marks the key instead.
  hasCurrent_ = false;
  dropAhead();
  if (kind_ == Kind::Dynaset) keys_[size_t(position_)] = 0;
}

long long RecordsetState::recordCount() {
  requireOpen();
  switch (kind_) {
    case Kind::Table: return tableRowCount(connection().db(), table_.name);
    // Leaves out rows deleted through this recordset: keys 5, 0, 9 count as 2, though rowsSize
    // gives 3. Rows deleted elsewhere still count.
    case Kind::Dynaset: return std::count_if(keys_.begin(), keys_.end(), [](qint64 key) { return key != 0; });
    case Kind::Static: return (long long)rows_.size();
    // Counts the rows visited so far, without those waiting in ahead_.
    case Kind::ForwardOnly: return rowsRead_;
  }
  return 0;
}

void RecordsetState::close() {
  // Makes a second close harmless.
  if (!open_) return;
  dropAhead();
  uses_.clear();
  statements_.clear();
  fetch_.reset();
  query_.reset();
  insert_.reset();
  update_.reset();
  delete_.reset();
  hasCurrent_ = false;
  editMode_ = dbEditNone;
  open_ = false;
}

}  // namespace korvian::dao::detail
