/*
 * Opens and moves the recordsets that are not table-type. A dynaset keeps row ids and fetches the
 * row again on arrival, a static one holds its rows in memory, and both move through moveDynaset,
 * which asks fetchDynasetRow whether a place still has a row. A forward-only one takes rows from a
 * running query through the ahead_ queue and cannot go back.
 */
#include "platform/dao/handles/recordset_state.h"

#include "platform/dao/connection/connection.h"
#include "platform/dao/handles/database_state.h"
#include "platform/dao/handles/recordset.h"
#include "platform/dao/sql/data_statement.h"
#include "platform/dao/sql/jet_sql.h"
#include "platform/dao/sql/jet_sql_typing.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/value_codec.h"

#include <sqlite3.h>

#include <optional>

namespace korvian::dao::detail {
namespace {

constexpr int kQueryRowsAhead = 256;

}  // namespace

void RecordsetState::openDynaset(const QString& table, const QString& sql, const QVariantList& params,
                                 bool readOnly) {
  table_ = connection().tableLayout(table);
  updatable_ = !readOnly;
  if (updatable_) uses_.push_back(connection().useTable(table_.name, Connection::TableAccess::Write));
  fields_ = table_.fields;
  typed_.assign(fields_.size(), true);
  QString keySql = translateJetSql(sql, tablesOf(connection()));
  // The SQL must contain the star of its select list: the first one is swapped for the table's
  // rowid, so SELECT * FROM T WHERE A=1 yields just the ids of the matching rows, in the
  // statement's order.
  keySql.replace(keySql.indexOf(QLatin1Char('*')), 1, quoteIdentifier(table_.name) + QStringLiteral(".rowid"));
  TablesTouched touched;
  StatementPtr keys = prepareOne(connection().db(), keySql, &touched);
  useTables(touched);
  bindParameters(keys.get(), params);
  while (stepRow(connection().db(), keys.get())) keys_.push_back(sqlite3_column_int64(keys.get(), 0));
  moveDynaset(0, 1);
}

void RecordsetState::openQuery(const QString& sql, const QVariantList& params) {
  TablesTouched touched;
  query_ = prepareOne(connection().db(), translateJetSql(sql, tablesOf(connection())), &touched);
  useTables(touched);
  // Checked before binding and stepping, so a statement that writes or returns no columns is
  // refused without having run.
  if (!sqlite3_stmt_readonly(query_.get()) || sqlite3_column_count(query_.get()) == 0) raiseJet(errOperationNotSupported);
  bindParameters(query_.get(), params);
  const int columns = sqlite3_column_count(query_.get());
  for (int i = 0; i < columns; ++i) {
    const QString name = QString::fromUtf8(sqlite3_column_name(query_.get(), i));
    // SQLite gives no declared type for an expression such as Count(*); such a column is described
    // as text and read without a field definition.
    const char* declared = sqlite3_column_decltype(query_.get(), i);
    typed_.push_back(declared != nullptr);
    fields_.push_back(declared ? fieldFromDeclared(name, QString::fromUtf8(declared), false, false)
                               : FieldLayout{name, dbText, 0, 0, true, false});
  }
  if (kind_ == Kind::ForwardOnly) {
    bof_ = true;
    stepQuery();
    bof_ = false;
    return;
  }
  while (std::optional<std::vector<QVariant>> row = nextQueryRow()) rows_.push_back(std::move(*row));
  moveDynaset(0, 1);
}

std::optional<std::vector<QVariant>> RecordsetState::nextQueryRow() {
  // Stepping a finished statement would start it again, so the end is remembered by query_ being
  // gone.
  if (!query_) return std::nullopt;
  if (!stepRow(connection().db(), query_.get())) {
    query_.reset();  // done: its read ends here
    return std::nullopt;
  }
  std::vector<QVariant> row(fields_.size());
  for (size_t i = 0; i < fields_.size(); ++i) row[i] = readColumn(query_.get(), int(i), typed_[i] ? &fields_[i] : nullptr);
  return row;
}

// Forward-only: rows come through a few read ahead, so that a short result ends its read at
// once and a long one when the last rows are read ahead.
void RecordsetState::stepQuery() {
  // Tops up the queue before handing out a row. With 300 rows the first call reads 256, the
  // following ones read one each, and the 46th finds the end and closes the query.
  while (ahead_.size() < size_t(kQueryRowsAhead)) {
    std::optional<std::vector<QVariant>> row = nextQueryRow();
    if (!row) break;
    ahead_.push_back({0, std::move(*row)});
  }
  if (ahead_.empty()) {
    hasCurrent_ = false;
    eof_ = true;
    return;
  }
  current_ = std::move(ahead_.front().values);
  ahead_.pop_front();
  hasCurrent_ = true;
  ++rowsRead_;
}

bool RecordsetState::fetchDynasetRow() {
  if (kind_ == Kind::Static) {
    current_ = rows_[size_t(position_)];
    return true;
  }
  if (keys_[size_t(position_)] == 0) return false;
  if (!fetch_) fetch_ = prepareOne(connection().db(), selectColumns() + QStringLiteral(" WHERE rowid=?1"));
  // Binding needs a reset statement, and the early return below leaves it stepped.
  sqlite3_reset(fetch_.get());
  checkBind(fetch_.get(), sqlite3_bind_int64(fetch_.get(), 1, keys_[size_t(position_)]));
  if (!stepRow(connection().db(), fetch_.get())) return false;  // deleted meanwhile
  loadRow(fetch_.get());
  sqlite3_reset(fetch_.get());
  return true;
}

long long RecordsetState::rowsSize() const {
  return kind_ == Kind::Static ? (long long)rows_.size() : (long long)keys_.size();
}

void RecordsetState::moveDynaset(long long position, int direction) {
  const long long size = rowsSize();
  position_ = position;
  eof_ = bof_ = false;
  // Skips places without a row: with keys 5, 0, 9 a forward move to position 1 lands on 2.
  for (; position_ >= 0 && position_ < size; position_ += direction) {
    if (fetchDynasetRow()) {
      hasCurrent_ = true;
      return;
    }
  }
  hasCurrent_ = false;
  // Stays at most one step outside the rows, so turning round at an end lands on the edge place.
  position_ = std::clamp(position_, -1LL, size);
  if (size == 0) {
    eof_ = bof_ = true;
  } else if (direction > 0) {
    eof_ = true;
  } else {
    bof_ = true;
  }
}

}  // namespace korvian::dao::detail
