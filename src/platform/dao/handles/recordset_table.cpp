/*
 * Walks a table in rowid or index order with short queries instead of one long-running one. A
 * query fills ahead_ with up to 64 rows and takeAhead makes the first of them current. On each
 * move moveTable chooses between that queue, a new query from the current key, and a new query
 * from one end. The place is therefore just current_ and rowid_, which is why walking can go on
 * after a delete, a seek or a change to the file.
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

namespace {

// Rows a table-type recordset reads per query; dropped when the file changes meanwhile.
constexpr int kRowsAhead = 64;

}  // namespace

void RecordsetState::openTable(const QString& table, bool readOnly, int options) {
  Connection& link = connection();
  table_ = link.tableLayout(table);
  fields_ = table_.fields;
  typed_.assign(fields_.size(), true);
  updatable_ = !readOnly;
  using Access = Connection::TableAccess;
  const bool denyRead = (options & dbDenyRead) != 0;
  // Denying reads includes denying writes. With dbDenyRead the uses are DenyRead and DenyWrite;
  // without options they are Read, plus Write when updatable.
  const bool denyWrite = denyRead || (options & dbDenyWrite) != 0;
  uses_.push_back(link.useTable(table_.name, denyRead ? Access::DenyRead : Access::Read));
  if (denyWrite || updatable_) uses_.push_back(link.useTable(table_.name, denyWrite ? Access::DenyWrite : Access::Write));
  walkFromEnd(true);
}

// The rowid comes last to break ties: rows with equal index values still have a fixed order, and
// walkFromCurrent can step from one to the next.
QStringList RecordsetState::orderColumns() const {
  QStringList columns;
  if (index_ >= 0) {
    for (const QString& name : table_.indexes[size_t(index_)].fields) columns << quoteIdentifier(name);
  }
  columns << QStringLiteral("rowid");
  return columns;
}

// Gives positions in current_, in the order of the index fields; empty in rowid order.
std::vector<int> RecordsetState::keyColumns() const {
  std::vector<int> columns;
  if (index_ >= 0) {
    for (const QString& name : table_.indexes[size_t(index_)].fields) columns.push_back(table_.fieldIndex(name));
  }
  return columns;
}

void RecordsetState::walkFromEnd(bool forward) {
  const QString direction = forward ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
  // The separator carries the direction, and the last column gets its own: A and rowid become A
  // ASC,rowid ASC.
  const QString order = orderColumns().join(direction + QLatin1Char(',')) + direction;
  sqlite3_stmt* statement = cachedStatement(QStringLiteral("all:%1:%2").arg(index_).arg(forward), [&] {
    return selectColumns() + QStringLiteral(" ORDER BY ") + order;
  });
  readAhead(statement, forward);
  // takeAhead sets only the flag of the walking direction when there are no rows, so both are
  // cleared first and an empty table sets both below.
  eof_ = bof_ = false;
  takeAhead();
  if (!hasCurrent_) eof_ = bof_ = true;  // no rows at all
}

void RecordsetState::walkFromCurrent(bool forward) {
  const std::vector<int> keys = keyColumns();
  // One character per index field, 0 for Null. Null needs other SQL than a value does, so the mask
  // is part of the statement's key.
  QString mask;
  for (const int key : keys) mask += current_[size_t(key)].isNull() ? QLatin1Char('0') : QLatin1Char('1');
  const qsizetype rowidParam = qsizetype(keys.size()) + 1;
  sqlite3_stmt* statement = cachedStatement(QStringLiteral("from:%1:%2:%3").arg(index_).arg(forward).arg(mask), [&] {
  const QStringList order = orderColumns();
  QString predicate;
  // Without Nulls in the key a row comparison is enough: on index A, (A,rowid) > (?1,?2). Rows
  // with a Null key sort first and already lie behind. Going backward they lie ahead, and the
  // comparison would miss them, hence the longer form.
  if (forward && !mask.contains(QLatin1Char('0'))) {
    QStringList params;
    for (qsizetype i = 1; i <= rowidParam; ++i) params << QStringLiteral("?%1").arg(i);
    predicate = QStringLiteral("(%1) > (%2)").arg(order.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
  } else {
    // Lexicographic order with Null first, spelled out: some key k_j beyond, all before equal.
    QStringList alternatives;
    QString equalSoFar;
    // Example for index A, backward from a value: A below ?1 or Null, or else A equal to ?1 and
    // rowid below ?2. Forward from a Null: A IS NOT NULL, or else A IS NULL and rowid>?2.
    for (qsizetype j = 0; j < order.size(); ++j) {
      // The last column is the rowid; it has no place in the mask and is not Null.
      const bool isNull = j < mask.size() && mask[j] == QLatin1Char('0');
      const QString param = QStringLiteral("?%1").arg(j + 1);
      QString beyond;
      if (forward) {
        beyond = isNull ? order[j] + QStringLiteral(" IS NOT NULL") : order[j] + QStringLiteral(">") + param;
      } else {
        // Nothing sorts before Null, so this alternative is false.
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
  return selectColumns() + QStringLiteral(" WHERE ") + predicate + QStringLiteral(" ORDER BY ") +
         order.join(direction + QLatin1Char(',')) + direction;
  });
  // Null keys can be bound too, although the text may not mention their number: the rowid uses the
  // highest number, so the lower ones exist.
  for (size_t i = 0; i < keys.size(); ++i) bindValue(statement, int(i) + 1, current_[size_t(keys[i])]);
  checkBind(statement, sqlite3_bind_int64(statement, int(rowidParam), rowid_));
  readAhead(statement, forward);
  takeAhead();
}

// Reads up to kRowsAhead rows and resets the statement, so that no read stays open.
void RecordsetState::readAhead(sqlite3_stmt* statement, bool forward) {
  sqlite3* db = connection().db();
  ahead_.clear();
  aheadForward_ = forward;
  // Taken before the first row is read. A change that arrives during the reading then makes the
  // stamps differ and costs one more query; a stamp taken afterwards would hide it.
  aheadStamp_ = connection().changeStamp();
  aheadReachesEnd_ = true;
  while (stepRow(db, statement)) {
    AheadRow row{sqlite3_column_int64(statement, 0), std::vector<QVariant>(fields_.size())};
    for (size_t i = 0; i < fields_.size(); ++i) row.values[i] = readColumn(statement, int(i) + 1, &fields_[i]);
    ahead_.push_back(std::move(row));
    if (ahead_.size() == size_t(kRowsAhead)) {
      // With exactly 64 rows left this is false as well; the next query then finds nothing and
      // takeAhead reports the end.
      aheadReachesEnd_ = false;
      break;
    }
  }
  sqlite3_reset(statement);
}

void RecordsetState::dropAhead() {
  ahead_.clear();
  // An empty queue with this flag still set would be read by aheadUsable as the end of the table.
  aheadReachesEnd_ = false;
}

void RecordsetState::takeAhead() {
  if (ahead_.empty()) {
    // The queue is empty because the last read found no further row in its direction.
    clearPosition(aheadForward_);
    return;
  }
  AheadRow row = std::move(ahead_.front());
  ahead_.pop_front();
  loadRow(row.rowid, std::move(row.values));
}

// Rows read ahead serve the next move while the file is unchanged since they were read.
bool RecordsetState::aheadUsable(bool forward) {
  // Rows read in the other direction lie on the wrong side. An empty queue still answers the move
  // when it is known to reach the end.
  if (aheadForward_ != forward || (ahead_.empty() && !aheadReachesEnd_)) return false;
  if (connection().changeStamp() == aheadStamp_) return true;
  dropAhead();
  return false;
}

void RecordsetState::moveTable(bool forward) {
  if (hasPosition_ && aheadUsable(forward)) {
    takeAhead();
  } else if (hasPosition_) {
    walkFromCurrent(forward);
  } else if (forward ? bof_ : eof_) {
    // From before the first row, forward leads to the first row; from after the last, backward
    // leads to the last.
    walkFromEnd(forward);
  } else {
    raiseJet(errNoCurrentRecord);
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
  // Raises before index_ changes, so an unknown name leaves order and place alone. An empty name
  // returns to rowid order.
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
  // The key may be shorter than the index; it then compares the leading fields only.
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
      // In SQL an equals comparison with Null is not true, so Null gets its own test.
      terms << (key[i].isNull() ? columns[i] + QStringLiteral(" IS NULL") : QStringLiteral("%1=?%2").arg(columns[i]).arg(i + 1));
    }
    predicate = terms.join(QStringLiteral(" AND "));
  } else {
    QStringList params;
    for (qsizetype i = 0; i < key.size(); ++i) params << QStringLiteral("?%1").arg(i + 1);
    // Compares field by field from the left: for key (5, 2) and >=, the rows (5, 2), (5, 3) and
    // (6, 1) match.
    predicate = QStringLiteral("(%1) %2 (%3)").arg(columns.join(QLatin1Char(',')), op, params.join(QLatin1Char(',')));
  }
  // Descending order makes LIMIT 1 return the nearest row below the key: among 3, 5 and 8, seeking
  // < 8 finds 5.
  const bool backward = op.startsWith(QLatin1Char('<'));
  const QString direction = backward ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
  // The mask tells both Nulls and key length apart: (5) gives 1, (5, 2) gives 11 and (5, Null)
  // gives 10.
  sqlite3_stmt* statement = cachedStatement(QStringLiteral("seek:%1:%2:%3").arg(index_).arg(op, mask), [&] {
    return selectColumns() + QStringLiteral(" WHERE ") + predicate + QStringLiteral(" ORDER BY ") +
           orderColumns().join(direction + QLatin1Char(',')) + direction + QStringLiteral(" LIMIT 1");
  });
  for (qsizetype i = 0; i < key.size(); ++i) {
    // A Null at the end of an = key has no parameter in the text, so binding its number would
    // fail.
    if (!key[i].isNull()) bindValue(statement, int(i) + 1, key[i]);
  }
  // The queue belongs to the old place; left in, it would serve the next move from there.
  dropAhead();
  if (stepRow(connection().db(), statement)) {
    loadRow(statement);
    noMatch_ = false;
  } else {
    noMatch_ = true;
    // Without a match there is no place to go on from, and with eof_ set moveNext raises
    // errNoCurrentRecord.
    hasCurrent_ = hasPosition_ = false;
    eof_ = true;
  }
  sqlite3_reset(statement);
}

}  // namespace korvian::dao::detail
