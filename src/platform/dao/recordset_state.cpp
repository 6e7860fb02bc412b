/*
 * Implements an open recordset in four kinds. Table walks live SELECT statements in index order,
 * Dynaset keeps a list of rowids and rereads each row when it is reached, Static copies all rows
 * at opening, and ForwardOnly steps one statement. open() picks the kind from the source and the
 * requested type, and the moves then fill current_, the row that value() reads. Edits go through
 * buffer_: addNew or edit fills it, setValue changes it, update writes it. Moving drops a pending
 * edit.
 */
#include "platform/dao/recordset_state.h"

#include "platform/dao/connection.h"
#include "platform/dao/database_state.h"
#include "platform/dao/jet_errors.h"
#include "platform/dao/jet_sql.h"
#include "platform/dao/jet_sql_typing.h"
#include "platform/dao/recordset.h"
#include "platform/dao/value_codec.h"

#include <sqlite3.h>

namespace korvian::dao::detail {
namespace {

// The first token other than a space or an opening parenthesis decides, so "(SELECT ..." is SQL
// and "Nodes" is a table name. The writing verbs count as SQL too, so that they are refused as
// statements and not looked up as tables. An empty source is not SQL.
bool isSqlText(const QString& source) {
  for (const SqlToken& token : tokenizeSql(source)) {
    if (token.kind == SqlToken::Space || (token.kind == SqlToken::Punct && token.text == QLatin1String("("))) continue;
    return token.kind == SqlToken::Word && (token.text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 ||
                                            token.text.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0 ||
                                            token.text.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0 ||
                                            token.text.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0);
  }
  return false;
}

void bindAll(sqlite3_stmt* statement, const QVariantList& params) {
  const int expected = sqlite3_bind_parameter_count(statement);
  // The error text is the number of missing values: 3 expected and 1 given reports 2. Surplus
  // values are ignored.
  if (params.size() < expected) raiseJet(errTooFewParameters, QString::number(expected - params.size()));
  for (int i = 0; i < expected; ++i) bindValue(statement, i + 1, params[i]);
}

// sqlite3_reset alone keeps the old bindings; clearing them makes a parameter that is not bound
// again read as Null.
void resetStatement(sqlite3_stmt* statement) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

}  // namespace

std::shared_ptr<RecordsetState> RecordsetState::open(const std::shared_ptr<DatabaseState>& database,
                                                     const QString& source, RecordsetType type, int options,
                                                     const QVariantList& params) {
  database->connection();
  const bool readOnly = database->readOnly() || (options & dbReadOnly) != 0;
  std::shared_ptr<RecordsetState> recordset;
  if (!isSqlText(source)) {
    QString table = source.trimmed();
    // "[Tracks]" names the table Tracks; the brackets must go before the name is quoted anew.
    if (table.startsWith(QLatin1Char('[')) && table.endsWith(QLatin1Char(']'))) table = table.mid(1, table.size() - 2);
    const QString selectAll = QStringLiteral("SELECT * FROM ") + quoteIdentifier(table);
    switch (type) {
      case dbOpenDefault:
      case dbOpenTable:
        recordset.reset(new RecordsetState(database, Kind::Table, source));
        recordset->openTable(table, readOnly);
        break;
      case dbOpenDynaset:
        recordset.reset(new RecordsetState(database, Kind::Dynaset, source));
        recordset->openDynaset(table, selectAll, params);
        recordset->updatable_ = !readOnly;
        break;
      // The remaining types read the table through a plain query, as a snapshot or forward only.
      default:
        recordset.reset(new RecordsetState(database, type == dbOpenForwardOnly ? Kind::ForwardOnly : Kind::Static, source));
        recordset->openQuery(selectAll, params);
    }
  } else {
    // Set when the statement selects every column of one table, so that each result row can be
    // traced to a rowid and edited.
    const std::optional<QString> table = singleTableOfSelectAll(source);
    if (type == dbOpenTable) raiseJet(errOperationNotSupported);
    // A dynaset asked for over any other statement falls through to a static copy, which is not
    // made updatable here.
    if ((type == dbOpenDefault || type == dbOpenDynaset) && table) {
      recordset.reset(new RecordsetState(database, Kind::Dynaset, source));
      recordset->openDynaset(*table, source, params);
      recordset->updatable_ = !readOnly;
    } else {
      recordset.reset(new RecordsetState(database, type == dbOpenForwardOnly ? Kind::ForwardOnly : Kind::Static, source));
      recordset->openQuery(source, params);
    }
  }
  // Reached only once opening has succeeded; a source that raises is not tracked.
  database->track(recordset);
  return recordset;
}

RecordsetState::RecordsetState(std::shared_ptr<DatabaseState> database, Kind kind, QString name)
    : database_(std::move(database)), kind_(kind), name_(std::move(name)) {}

RecordsetState::~RecordsetState() = default;

void RecordsetState::requireOpen() const {
  if (!open_) raiseJet(errObjectInvalid);
}

// Checks for a closed recordset first, so methods that go through here raise errObjectInvalid
// before touching the database.
Connection& RecordsetState::connection() const {
  requireOpen();
  return database_->connection();
}

void RecordsetState::requireUpdatable() const {
  requireOpen();
  if (!updatable_) raiseJet(errReadOnly);
}

// The key must determine the SQL completely, because sql is ignored when the key is known. The
// statement comes back rewound and without bindings, so asking for a key again ends a walk that
// was using it. The cache owns it; callers hold a plain pointer that is good until close().
sqlite3_stmt* RecordsetState::cachedStatement(const QString& key, const QString& sql) {
  auto found = statements_.find(key);
  if (found == statements_.end()) found = statements_.emplace(key, prepareOne(connection().db(), sql)).first;
  resetStatement(found->second.get());
  return found->second.get();
}

// The rowid comes first, so field i is result column i + 1; loadRow relies on this.
QString RecordsetState::selectColumns() const {
  QStringList columns{QStringLiteral("rowid")};
  for (const FieldLayout& field : table_.fields) columns << quoteIdentifier(field.name);
  return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), quoteIdentifier(table_.name));
}

void RecordsetState::openTable(const QString& table, bool readOnly) {
  table_ = connection().tableLayout(table);
  fields_ = table_.fields;
  typed_.assign(fields_.size(), true);
  updatable_ = !readOnly;
  walkFromEnd(true);
}

// Runs the source once for its rowids alone, in the order the source gives. The set of rows is
// fixed from then on, while their values are read at each move.
void RecordsetState::openDynaset(const QString& table, const QString& sql, const QVariantList& params) {
  table_ = connection().tableLayout(table);
  fields_ = table_.fields;
  typed_.assign(fields_.size(), true);
  QString keySql = translateJetSql(sql, tablesOf(connection()));
  // The first asterisk is the column list: SELECT * FROM Nodes WHERE Lon > 1 becomes, apart from
  // quoting, SELECT Nodes.rowid FROM Nodes WHERE Lon > 1.
  keySql.replace(keySql.indexOf(QLatin1Char('*')), 1, quoteIdentifier(table_.name) + QStringLiteral(".rowid"));
  StatementPtr keys = prepareOne(connection().db(), keySql);
  bindAll(keys.get(), params);
  while (stepRow(connection().db(), keys.get())) keys_.push_back(sqlite3_column_int64(keys.get(), 0));
  moveDynaset(0, 1);
}

void RecordsetState::openQuery(const QString& sql, const QVariantList& params) {
  query_ = prepareOne(connection().db(), translateJetSql(sql, tablesOf(connection())));
  // Statements that write or return no columns cannot be a recordset.
  if (!sqlite3_stmt_readonly(query_.get()) || sqlite3_column_count(query_.get()) == 0) raiseJet(errOperationNotSupported);
  bindAll(query_.get(), params);
  const int columns = sqlite3_column_count(query_.get());
  for (int i = 0; i < columns; ++i) {
    const QString name = QString::fromUtf8(sqlite3_column_name(query_.get(), i));
    // SQLite declares a type only for a result that is a plain table column. For an expression
    // such as Count(*) it gives null; the field is then described as text and its values are read
    // without a layout.
    const char* declared = sqlite3_column_decltype(query_.get(), i);
    typed_.push_back(declared != nullptr);
    fields_.push_back(declared ? fieldFromDeclared(name, QString::fromUtf8(declared), false, false)
                               : FieldLayout{name, dbText, 0, 0, true, false});
  }
  if (kind_ == Kind::ForwardOnly) {
    bof_ = true;
    // The first row is loaded at opening, so rowsRead_ is already 1 when the caller looks at it.
    stepQuery();
    bof_ = false;
    return;
  }
  while (stepRow(connection().db(), query_.get())) {
    std::vector<QVariant> row(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) row[i] = readColumn(query_.get(), int(i), typed_[i] ? &fields_[i] : nullptr);
    rows_.push_back(std::move(row));
  }
  // All rows are in rows_ now, so the statement can go.
  query_.reset();
  moveDynaset(0, 1);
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

// Also answers on a closed recordset, where close() has left dbEditNone.
int RecordsetState::editMode() const { return editMode_; }

int RecordsetState::fieldCount() const {
  requireOpen();
  return int(fields_.size());
}

int RecordsetState::fieldPosition(const QString& name) const {
  requireOpen();
  // Case does not matter and the first match wins: with two columns named ID, the left one is
  // found.
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  }
  raiseJet(errItemNotFound);
}

const FieldLayout& RecordsetState::field(int column) const {
  requireOpen();
  if (column < 0 || size_t(column) >= fields_.size()) raiseJet(errItemNotFound);
  return fields_[size_t(column)];
}

QVariant RecordsetState::value(int column) const {
  // Called for its checks alone: open, and column in range.
  field(column);
  // While a record is edited or added, the pending values are read, including those that setValue
  // has just stored.
  if (editMode_ != dbEditNone) return buffer_[size_t(column)];
  if (!hasCurrent_) raiseJet(errNoCurrentRecord);
  return current_[size_t(column)];
}

void RecordsetState::setValue(int column, const QVariant& value) {
  const FieldLayout& target = field(column);
  requireUpdatable();
  if (editMode_ == dbEditNone) raiseJet(errUpdateWithoutEdit);
  // addNew has already reserved the counter's value, and it must not be overwritten.
  if (target.autoIncrement()) raiseJet(errFieldNotUpdatable);
  // The conversion runs before the assignment, so a value it refuses leaves the buffer as it was.
  buffer_[size_t(column)] = valueForField(value, target);
}

// ---- moving ----------------------------------------------------------------------------------

void RecordsetState::loadRow(sqlite3_stmt* statement) {
  rowid_ = sqlite3_column_int64(statement, 0);
  current_.resize(fields_.size());
  for (size_t i = 0; i < fields_.size(); ++i) current_[i] = readColumn(statement, int(i) + 1, &fields_[i]);
  // hasPosition_ outlives hasCurrent_ after a delete: the row is gone, but rowid_ and current_
  // still mark the place from which the next move continues.
  hasCurrent_ = hasPosition_ = true;
  eof_ = bof_ = false;
}

// Sets one end flag and leaves the other alone. Only the pointer to the walk is dropped; its
// statement stays cached.
void RecordsetState::clearPosition(bool atEnd) {
  hasCurrent_ = hasPosition_ = false;
  walk_ = nullptr;
  if (atEnd) {
    eof_ = true;
  } else {
    bof_ = true;
  }
}

QStringList RecordsetState::orderColumns() const {
  QStringList columns;
  if (index_ >= 0) {
    for (const QString& name : table_.indexes[size_t(index_)].fields) columns << quoteIdentifier(name);
  }
  // The rowid breaks ties between equal keys. Without it a walk restarted among duplicates could
  // skip or repeat rows.
  columns << QStringLiteral("rowid");
  return columns;
}

// Positions in current_ of the index fields, in index order and without the rowid; empty when no
// index is chosen.
std::vector<int> RecordsetState::keyColumns() const {
  std::vector<int> columns;
  if (index_ >= 0) {
    for (const QString& name : table_.indexes[size_t(index_)].fields) columns.push_back(table_.fieldIndex(name));
  }
  return columns;
}

void RecordsetState::walkFromEnd(bool forward) {
  const QString direction = forward ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
  // The join puts the direction after every column but the last, and the final term adds it there:
  // Lon ASC,Lat ASC,rowid ASC.
  const QString order = orderColumns().join(direction + QLatin1Char(',')) + direction;
  walk_ = cachedStatement(QStringLiteral("all:%1:%2").arg(index_).arg(forward),
                          selectColumns() + QStringLiteral(" ORDER BY ") + order);
  walkForward_ = forward;
  walkEpoch_ = connection().schemaEpoch();
  eof_ = bof_ = false;
  stepWalk();
  // stepWalk has set just one flag; an empty table is at both ends at once.
  if (!hasCurrent_) eof_ = bof_ = true;  // no rows at all
}

// Starts a new walk just beyond the current row, in the order of the chosen index. It works from
// the saved key values and rowid_, so the row itself may already be deleted.
void RecordsetState::walkFromCurrent(bool forward) {
  const std::vector<int> keys = keyColumns();
  const QStringList order = orderColumns();
  QString mask;
  // One digit per index field, 0 for Null. It is part of the cache key below because Nulls change
  // the text of the condition.
  for (const int key : keys) mask += current_[size_t(key)].isNull() ? QLatin1Char('0') : QLatin1Char('1');
  QString predicate;
  const qsizetype rowidParam = qsizetype(keys.size()) + 1;
  // A row comparison does when no key is Null: rows with a Null key sort earlier and are rightly
  // left out going forward. Backward they must be found, and a comparison with Null would drop
  // them.
  if (forward && !mask.contains(QLatin1Char('0'))) {
    QStringList params;
    for (qsizetype i = 1; i <= rowidParam; ++i) params << QStringLiteral("?%1").arg(i);
    predicate = QStringLiteral("(%1) > (%2)").arg(order.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
  } else {
    // Lexicographic order with Null first, spelled out: some key k_j beyond, all before equal.
    QStringList alternatives;
    QString equalSoFar;
    // With Lon = 7, Lat Null and rowid 4, going forward, the alternatives are: Lon>?1; Lon=?1 AND
    // Lat IS NOT NULL; Lon=?1 AND Lat IS NULL AND rowid>?3.
    for (qsizetype j = 0; j < order.size(); ++j) {
      const bool isNull = j < mask.size() && mask[j] == QLatin1Char('0');
      const QString param = QStringLiteral("?%1").arg(j + 1);
      QString beyond;
      if (forward) {
        beyond = isNull ? order[j] + QStringLiteral(" IS NOT NULL") : order[j] + QStringLiteral(">") + param;
      } else {
        // Nothing sorts before Null, so going backward a Null key has no rows beyond it; any other
        // key has the smaller values and the Nulls.
        beyond = isNull ? QStringLiteral("0")
                        : QStringLiteral("(%1<%2 OR %1 IS NULL)").arg(order[j], param);
      }
      alternatives << (equalSoFar.isEmpty() ? beyond : equalSoFar + QStringLiteral(" AND ") + beyond);
      const QString equal = isNull ? order[j] + QStringLiteral(" IS NULL") : order[j] + QStringLiteral("=") + param;
      equalSoFar = equalSoFar.isEmpty() ? equal : equalSoFar + QStringLiteral(" AND ") + equal;
    }
    predicate = QLatin1Char('(') + alternatives.join(QStringLiteral(") OR (")) + QLatin1Char(')');
    predicate = QLatin1Char('(') + predicate + QLatin1Char(')');
  }
  const QString direction = forward ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
  walk_ = cachedStatement(QStringLiteral("from:%1:%2:%3").arg(index_).arg(forward).arg(mask),
                          selectColumns() + QStringLiteral(" WHERE ") + predicate + QStringLiteral(" ORDER BY ") +
                              order.join(direction + QLatin1Char(',')) + direction);
  // A Null key has no parameter in the spelled-out text, but its number can still be bound,
  // because the rowid always takes the highest one.
  for (size_t i = 0; i < keys.size(); ++i) bindValue(walk_, int(i) + 1, current_[size_t(keys[i])]);
  sqlite3_bind_int64(walk_, int(rowidParam), rowid_);
  walkForward_ = forward;
  walkEpoch_ = connection().schemaEpoch();
  stepWalk();
}

// A running walk may be stepped on only in its own direction and while the schema epoch is the one
// it started with. Otherwise the moves begin a new walk from the current row.
bool RecordsetState::walking(bool forward) const {
  return walk_ && walkForward_ == forward && walkEpoch_ == connection().schemaEpoch();
}

void RecordsetState::stepWalk() {
  if (stepRow(connection().db(), walk_)) {
    loadRow(walk_);
  } else {
    // Running out going forward means end of file, going backward beginning of file.
    clearPosition(walkForward_);
  }
}

void RecordsetState::stepQuery() {
  if (query_ && stepRow(connection().db(), query_.get())) {
    current_.resize(fields_.size());
    // Query columns start at 0, as no rowid is put in front here.
    for (size_t i = 0; i < fields_.size(); ++i) current_[i] = readColumn(query_.get(), int(i), typed_[i] ? &fields_[i] : nullptr);
    hasCurrent_ = true;
    ++rowsRead_;
  } else {
    hasCurrent_ = false;
    eof_ = true;
    // With the statement gone, further calls land in this branch again instead of restarting the
    // query.
    query_.reset();
  }
}

bool RecordsetState::fetchDynasetRow() {
  if (kind_ == Kind::Static) {
    current_ = rows_[size_t(position_)];
    return true;
  }
  // Key 0 marks a row deleted through this recordset; false tells moveDynaset to go on to the next
  // one.
  if (keys_[size_t(position_)] == 0) return false;
  if (!fetch_) fetch_ = prepareOne(connection().db(), selectColumns() + QStringLiteral(" WHERE rowid=?1"));
  resetStatement(fetch_.get());
  sqlite3_bind_int64(fetch_.get(), 1, keys_[size_t(position_)]);
  if (!stepRow(connection().db(), fetch_.get())) return false;  // deleted meanwhile
  loadRow(fetch_.get());
  // loadRow has copied the values, so the statement need not keep a read open.
  sqlite3_reset(fetch_.get());
  return true;
}

// Serves Dynaset and Static. Goes from position in the given direction until a row can be read:
// with keys 5, 0, 9, moving on from the first lands on the third.
void RecordsetState::moveDynaset(long long position, int direction) {
  const long long size = kind_ == Kind::Static ? (long long)rows_.size() : (long long)keys_.size();
  position_ = position;
  eof_ = bof_ = false;
  for (; position_ >= 0 && position_ < size; position_ += direction) {
    if (fetchDynasetRow()) {
      hasCurrent_ = true;
      return;
    }
  }
  hasCurrent_ = false;
  // Past the end the position rests at size, before the start at -1, so one step back in the other
  // direction meets the last or first entry.
  position_ = std::clamp(position_, -1LL, size);
  if (size == 0) {
    eof_ = bof_ = true;
  } else if (direction > 0) {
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
      // Going back is impossible, so this succeeds only while the first row is still the current
      // one.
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
      // Reads to the end and keeps a copy of each row, because the end shows only once a step
      // fails. The last row is then made current again and eof_ withdrawn, unless there were no
      // rows.
      while (hasCurrent_) {
        last = current_;
        stepQuery();
      }
      current_ = last;
      hasCurrent_ = rowsRead_ > 0;
      eof_ = rowsRead_ == 0;
      break;
    }
    default: {
      const long long size = kind_ == Kind::Static ? (long long)rows_.size() : (long long)keys_.size();
      moveDynaset(size - 1, -1);
    }
  }
}

void RecordsetState::moveNext() {
  requireOpen();
  // The pending edit is dropped even when the move then raises.
  editMode_ = dbEditNone;
  if (eof_) raiseJet(errNoCurrentRecord);
  switch (kind_) {
    case Kind::Table:
      // Continues the running walk if it fits. After a seek, an update, a delete or a change of
      // direction there is none, and a new one starts from the remembered place. From before the
      // first row, the walk starts at the first.
      if (walking(true)) {
        stepWalk();
      } else if (hasPosition_) {
        walkFromCurrent(true);
      } else if (bof_) {
        walkFromEnd(true);
      } else {
        raiseJet(errNoCurrentRecord);
      }
      break;
    case Kind::ForwardOnly: stepQuery(); break;
    default: moveDynaset(position_ + 1, 1);
  }
}

void RecordsetState::movePrevious() {
  requireOpen();
  editMode_ = dbEditNone;
  if (bof_) raiseJet(errNoCurrentRecord);
  switch (kind_) {
    case Kind::Table:
      if (walking(false)) {
        stepWalk();
      } else if (hasPosition_) {
        // Mirrors moveNext: a table read forward so far gets a new descending walk here, and from
        // past the end the walk starts at the last row.
        walkFromCurrent(false);
      } else if (eof_) {
        walkFromEnd(false);
      } else {
        raiseJet(errNoCurrentRecord);
      }
      break;
    case Kind::ForwardOnly: raiseJet(errOperationNotSupported);
    default: moveDynaset(position_ - 1, -1);
  }
}

// ---- index and seek --------------------------------------------------------------------------

QString RecordsetState::indexName() const {
  requireOpen();
  return index_ >= 0 ? table_.indexes[size_t(index_)].name : QString();
}

void RecordsetState::setIndex(const QString& name) {
  requireOpen();
  if (kind_ != Kind::Table) raiseJet(errOperationNotSupported);
  int found = -1;
  for (size_t i = 0; i < table_.indexes.size(); ++i) {
    if (table_.indexes[i].name.compare(name, Qt::CaseInsensitive) == 0) found = int(i);
  }
  // An empty name is allowed and returns to rowid order. Either way the recordset then stands on
  // its first row.
  if (found < 0 && !name.isEmpty()) raiseJet(errNotAnIndex, name);
  index_ = found;
  editMode_ = dbEditNone;
  walkFromEnd(true);
}

void RecordsetState::seek(const QString& comparison, const QVariantList& key) {
  requireOpen();
  if (kind_ != Kind::Table) raiseJet(errOperationNotSupported);
  if (index_ < 0) raiseJet(errNoCurrentIndex);
  const QStringList& indexFields = table_.indexes[size_t(index_)].fields;
  const QString op = comparison.trimmed();
  static const QStringList operators{QStringLiteral("="), QStringLiteral(">="), QStringLiteral(">"),
                                     QStringLiteral("<="), QStringLiteral("<")};
  // The key may cover just the leading index fields: an index on Lon and Lat accepts a single
  // value for Lon. More values than fields are refused.
  if (!operators.contains(op) || key.isEmpty() || key.size() > indexFields.size()) raiseJet(errInvalidProperty);
  editMode_ = dbEditNone;

  QStringList columns;
  QString mask;
  for (qsizetype i = 0; i < key.size(); ++i) {
    columns << quoteIdentifier(indexFields[i]);
    mask += key[i].isNull() ? QLatin1Char('0') : QLatin1Char('1');
  }
  QString predicate;
  if (op == QLatin1String("=")) {
    QStringList terms;
    for (qsizetype i = 0; i < key.size(); ++i) {
      // Equality with Null is never true in SQL, so a Null key needs its own test.
      terms << (key[i].isNull() ? columns[i] + QStringLiteral(" IS NULL") : QStringLiteral("%1=?%2").arg(columns[i]).arg(i + 1));
    }
    predicate = terms.join(QStringLiteral(" AND "));
  } else {
    QStringList params;
    for (qsizetype i = 0; i < key.size(); ++i) params << QStringLiteral("?%1").arg(i + 1);
    predicate = QStringLiteral("(%1) %2 (%3)").arg(columns.join(QLatin1Char(',')), op, params.join(QLatin1Char(',')));
  }
  // For < and <= the nearest row is the last match in index order, so the search sorts downward
  // and takes one row. With >= and a key of 5, it is the first row upward from 5.
  const bool backward = op.startsWith(QLatin1Char('<'));
  const QString direction = backward ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
  sqlite3_stmt* statement = cachedStatement(
      QStringLiteral("seek:%1:%2:%3").arg(index_).arg(op, mask),
      selectColumns() + QStringLiteral(" WHERE ") + predicate + QStringLiteral(" ORDER BY ") +
          orderColumns().join(direction + QLatin1Char(',')) + direction + QStringLiteral(" LIMIT 1"));
  for (qsizetype i = 0; i < key.size(); ++i) {
    // A Null key in an equality search has no parameter, and binding its number could be out of
    // range. Elsewhere the cleared binding already reads as Null.
    if (!key[i].isNull()) bindValue(statement, int(i) + 1, key[i]);
  }
  // The old walk no longer fits; the next move starts from the row found here.
  walk_ = nullptr;
  if (stepRow(connection().db(), statement)) {
    loadRow(statement);
    noMatch_ = false;
  } else {
    noMatch_ = true;
    hasCurrent_ = hasPosition_ = false;
    // After a miss there is no current record, and moveNext raises errNoCurrentRecord.
    eof_ = true;
  }
  sqlite3_reset(statement);
}

// ---- changing --------------------------------------------------------------------------------

void RecordsetState::addNew() {
  requireUpdatable();
  buffer_.assign(fields_.size(), QVariant());
  for (size_t i = 0; i < fields_.size(); ++i) {
    // The counter is reserved now, so the caller can read the new ID before update(). cancelUpdate
    // does not hand it back.
    if (fields_[i].autoIncrement()) buffer_[i] = QVariant(int(connection().reserveCounter(table_.name)));
  }
  editMode_ = dbEditAdd;
}

void RecordsetState::edit() {
  requireUpdatable();
  if (!hasCurrent_) raiseJet(errNoCurrentRecord);
  buffer_ = current_;
  editMode_ = dbEditInProgress;
}

void RecordsetState::update() {
  requireUpdatable();
  if (editMode_ == dbEditNone) raiseJet(errUpdateWithoutEdit);
  // Must come before the row is written, so that the change belongs to the write the connection
  // has begun.
  connection().beginWrite();
  if (editMode_ == dbEditAdd) {
    insertBuffer();
  } else {
    updateBuffer();
  }
  // Reached only when the write succeeded. If it raised, say for a duplicate key, the edit stays
  // open and the caller can correct a value and update again.
  editMode_ = dbEditNone;
  // The running SELECT may not reflect the change. The next move searches from current_, so a
  // record whose index field was edited continues from its new place.
  walk_ = nullptr;
}

void RecordsetState::insertBuffer() {
  if (!insert_) {
    QStringList columns;
    QStringList params;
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
  // A new row joins the end of the dynaset, whatever order or condition the source has. The
  // current record stays the one it was before addNew.
  if (kind_ == Kind::Dynaset) keys_.push_back(sqlite3_last_insert_rowid(connection().db()));
}

void RecordsetState::updateBuffer() {
  if (!update_) {
    QStringList assignments;
    for (size_t i = 0; i < fields_.size(); ++i) assignments << QStringLiteral("%1=?%2").arg(quoteIdentifier(fields_[i].name)).arg(i + 1);
    // Writes every field, changed or not. The rowid follows them as the last parameter: ?5 for
    // four fields.
    update_ = prepareOne(connection().db(), QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
                                                .arg(quoteIdentifier(table_.name), assignments.join(QLatin1Char(',')))
                                                .arg(fields_.size() + 1));
  }
  sqlite3_stmt* statement = update_.get();
  for (size_t i = 0; i < buffer_.size(); ++i) bindValue(statement, int(i) + 1, buffer_[i]);
  sqlite3_bind_int64(statement, int(buffer_.size()) + 1, rowid_);
  stepRow(connection().db(), statement);
  sqlite3_reset(statement);
  // No row changed means that it was deleted after it was read.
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
  resetStatement(delete_.get());
  sqlite3_bind_int64(delete_.get(), 1, rowid_);
  stepRow(connection().db(), delete_.get());
  sqlite3_reset(delete_.get());
  // hasPosition_, rowid_ and current_ stay, so a table can move on from the gap, while a second
  // delete raises errNoCurrentRecord.
  hasCurrent_ = false;
  walk_ = nullptr;
  // Marked and not erased, so position_ and the places of later rows stay right.
  if (kind_ == Kind::Dynaset) keys_[size_t(position_)] = 0;
}

long long RecordsetState::recordCount() {
  requireOpen();
  switch (kind_) {
    case Kind::Table: return tableRowCount(connection().db(), table_.name);
    // Leaves out rows deleted through this recordset; those deleted elsewhere are still counted.
    case Kind::Dynaset: return std::count_if(keys_.begin(), keys_.end(), [](qint64 key) { return key != 0; });
    case Kind::Static: return (long long)rows_.size();
    // Only the rows read so far: the total is known after moveLast.
    case Kind::ForwardOnly: return rowsRead_;
  }
  return 0;
}

void RecordsetState::close() {
  if (!open_) return;
  // Dropped before the cache that owns its statement is cleared. All statements are finalized here
  // because SQLite will not fully close a connection that still has some. A second call does
  // nothing.
  walk_ = nullptr;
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
