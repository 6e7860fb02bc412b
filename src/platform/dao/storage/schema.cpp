#include "platform/dao/storage/schema.h"

#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/sqlite_statement.h"

#include <sqlite3.h>

#include <QRegularExpression>

namespace korvian::dao::detail {
namespace {

// The _dao_ prefix is what makes userTableNames skip this table, so a new name must keep it.
const QString kMetaTable = QStringLiteral("_dao_meta");

// Copies the text out, because SQLite's pointer is good only until the next step or finalize. An
// SQL NULL gives a null QString, while stored empty text gives an empty one that is not null.
QString columnText(sqlite3_stmt* statement, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                           sqlite3_column_bytes(statement, column));
}

// The strings are a storage format: existing files hold them, and fieldFromDeclared must recognise
// each one.
QString declaredType(const FieldLayout& field) {
  switch (field.type) {
    case dbBoolean: return QStringLiteral("BOOLEAN");
    case dbByte: return QStringLiteral("BYTE");
    case dbInteger: return QStringLiteral("SMALLINT");
    // SQLite makes a column the rowid alias only when its type is exactly INTEGER, so the counter
    // needs that word and an ordinary long must be spelled differently.
    case dbLong: return field.autoIncrement() ? QStringLiteral("INTEGER") : QStringLiteral("LONG");
    case dbSingle: return QStringLiteral("SINGLE");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME");
    case dbText:
      return (field.allowZeroLength ? QStringLiteral("TEXT ZEROLENGTH(%1)") : QStringLiteral("TEXT(%1)"))
          .arg(field.textWidth());
    case dbMemo: return field.allowZeroLength ? QStringLiteral("MEMO ZEROLENGTH") : QStringLiteral("MEMO");
  }
  raiseJet(errInvalidProperty);
}

// SQLite integers hold 64 bits, so the narrower widths have to be enforced by a CHECK. A type
// without an entry here gets no range constraint.
std::optional<std::pair<qint64, qint64>> integerRange(DataType type) {
  switch (type) {
    case dbByte: return std::pair<qint64, qint64>{0, 255};
    case dbInteger: return std::pair<qint64, qint64>{-32768, 32767};
    case dbLong: return std::pair<qint64, qint64>{-2147483648LL, 2147483647LL};
    default: return std::nullopt;
  }
}

}  // namespace

// The tests run from exact names to substrings, and the order matters: SMALLINT must be caught
// before the search for INT, which would make it a long. Foreign types land by substring, so
// BIGINT becomes dbLong, and VARCHAR(40) falls through to dbText with size 40 and zero length
// allowed.
FieldLayout fieldFromDeclared(const QString& name, const QString& declared, bool notNull, bool rowidAlias) {
  FieldLayout field;
  field.name = name;
  field.required = notNull;
  const QString type = declared.toUpper();
  static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
  if (type == QLatin1String("INTEGER") && rowidAlias) {
    field.type = dbLong;
    field.attributes = dbAutoIncrField | dbFixedField;
    // The counter is filled in by SQLite when a row is added, so it is not reported as required
    // even if declared NOT NULL.
    field.required = false;
    return field;
  }
  field.attributes = dbFixedField;
  if (type == QLatin1String("BOOLEAN")) field.type = dbBoolean;
  else if (type == QLatin1String("BYTE")) field.type = dbByte;
  else if (type == QLatin1String("SMALLINT")) field.type = dbInteger;
  else if (type == QLatin1String("LONG") || type.contains(QLatin1String("INT"))) field.type = dbLong;
  else if (type == QLatin1String("SINGLE")) field.type = dbSingle;
  else if (type == QLatin1String("DOUBLE") || type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")))
    field.type = dbDouble;
  else if (type == QLatin1String("DATETIME")) field.type = dbDate;
  else if (type.startsWith(QLatin1String("MEMO"))) {
    field.type = dbMemo;
    field.attributes = dbVariableField;
    field.allowZeroLength = type.contains(QLatin1String("ZEROLENGTH"));
  } else {
    field.type = dbText;
    field.attributes = dbVariableField;
    const auto match = width.match(type);
    // TEXT(100) gives 100 and TEXT ZEROLENGTH(30) gives 30; a type without a number in parentheses
    // gets 255.
    field.size = match.hasMatch() ? match.captured(1).toInt() : 255;
    // Foreign tables without our marker keep SQLite's behaviour: "" is allowed.
    field.allowZeroLength = type.contains(QLatin1String("ZEROLENGTH")) || !type.startsWith(QLatin1String("TEXT("));
  }
  return field;
}

int TableLayout::fieldIndex(const QString& field) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

const IndexLayout* TableLayout::index(const QString& indexName) const {
  for (const IndexLayout& candidate : indexes) {
    if (candidate.name.compare(indexName, Qt::CaseInsensitive) == 0) return &candidate;
  }
  return nullptr;
}

// Raises errInvalidName with the offending name. The length is counted in UTF-16 units: 64 pass,
// 65 do not.
void validateName(const QString& name) {
  bool valid = !name.isEmpty() && name.size() <= 64 && !name.startsWith(QLatin1Char(' '));
  for (const QChar c : name) {
    if (c.unicode() < 32 || c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('`') ||
        c == QLatin1Char('[') || c == QLatin1Char(']'))
      valid = false;
  }
  if (!valid) raiseJet(errInvalidName, name);
}

// A required text field City of width 30 that refuses empty text becomes "City" TEXT(30) NOT NULL
// COLLATE JETNOCASE, followed by the checks len:City (length at most 30) and zl:City (not ''). The
// prefixes len, zl and range select the error number in checkConstraintError, so they must stay
// the same in both places.
QString columnDefinition(const FieldLayout& field, bool inPrimaryKey) {
  const QString column = quoteIdentifier(field.name);
  QString sql = column + QLatin1Char(' ') + declaredType(field);
  // PRIMARY KEY AUTOINCREMENT sits on the column itself, so the counter is a key even when the
  // layout has no primary index.
  if (field.autoIncrement()) return sql + QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
  // A UNIQUE index in SQLite accepts several NULLs, so primary key columns need NOT NULL to refuse
  // them.
  if (field.required || inPrimaryKey) sql += QStringLiteral(" NOT NULL");
  if (isTextType(field.type)) {
    // JETNOCASE is not one of SQLite's built-in collations; a connection must have it registered
    // before it can compare or index these columns.
    sql += QStringLiteral(" COLLATE JETNOCASE");
    if (field.type == dbText) {
      sql += QStringLiteral(" CONSTRAINT %1 CHECK(length(%2)<=%3)")
                 .arg(quoteIdentifier(QStringLiteral("len:") + field.name), column)
                 .arg(field.textWidth());
    }
    if (!field.allowZeroLength) {
      sql += QStringLiteral(" CONSTRAINT %1 CHECK(%2<>'')").arg(quoteIdentifier(QStringLiteral("zl:") + field.name), column);
    }
  }
  if (const auto range = integerRange(field.type)) {
    sql += QStringLiteral(" CONSTRAINT %1 CHECK(%2 BETWEEN %3 AND %4)")
               .arg(quoteIdentifier(QStringLiteral("range:") + field.name), column)
               .arg(range->first)
               .arg(range->second);
  }
  return sql;
}

// Writes columns only. The indexes, the primary one included, come from createIndexSql and have to
// be run after this statement; here they serve just to find the columns that need NOT NULL.
QString createTableSql(const TableLayout& table) {
  QStringList primaryColumns;
  for (const IndexLayout& index : table.indexes) {
    if (index.primary) primaryColumns += index.fields;
  }
  QStringList columns;
  for (const FieldLayout& field : table.fields) {
    columns << columnDefinition(field, primaryColumns.contains(field.name, Qt::CaseInsensitive));
  }
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(table.name), columns.join(QStringLiteral(", ")));
}

// SQLite index names are unique across the whole database, while a layout's index names belong to
// one table. Adding the table lets two tables both have an index ByDate, as ix:Orders:ByDate and
// ix:Items:ByDate.
QString storedIndexName(const QString& table, const IndexLayout& index) {
  const QString kind = index.primary ? QStringLiteral("pk") : index.unique ? QStringLiteral("ux") : QStringLiteral("ix");
  return kind + QLatin1Char(':') + table + QLatin1Char(':') + index.name;
}

QString createIndexSql(const QString& table, const IndexLayout& index) {
  QStringList columns;
  for (const QString& field : index.fields) columns << quoteIdentifier(field);
  return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
      .arg(index.primary || index.unique ? QStringLiteral("UNIQUE ") : QString(),
           quoteIdentifier(storedIndexName(table, index)), quoteIdentifier(table), columns.join(QLatin1Char(',')));
}

// The kind is part of the name, so the layout passed in needs the same primary and unique flags as
// when the index was created.
QString dropIndexSql(const QString& table, const IndexLayout& index) {
  return QStringLiteral("DROP INDEX %1").arg(quoteIdentifier(storedIndexName(table, index)));
}

QStringList userTableNames(sqlite3* db) {
  // An underscore is a wildcard in LIKE; escaping it keeps a table such as sqlitedata in the list.
  // The rowid order of sqlite_master gives the creation order.
  StatementPtr statement = prepareOne(
      db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite^_%' ESCAPE '^' "
                         "ORDER BY rowid"));
  QStringList names;
  while (stepRow(db, statement.get())) {
    const QString name = columnText(statement.get(), 0);
    if (!name.startsWith(QLatin1String("sqlite_")) && !name.startsWith(QLatin1String("_dao_"))) names << name;
  }
  return names;
}

// From here on the stored spelling of the name is used, whatever case the caller gave.
std::optional<TableLayout> readTableLayout(sqlite3* db, const QString& name) {
  QString storedName;
  for (const QString& candidate : userTableNames(db)) {
    if (candidate.compare(name, Qt::CaseInsensitive) == 0) storedName = candidate;
  }
  if (storedName.isEmpty()) return std::nullopt;
  TableLayout table;
  table.name = storedName;
  {
    StatementPtr info = prepareOne(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(storedName)));
    while (stepRow(db, info.get())) {
      // Column 5 of table_info is the 1-based place in the primary key, 0 for a column outside it.
      // fieldFromDeclared also demands the type INTEGER before it treats the column as the
      // counter.
      const bool rowidAlias = sqlite3_column_int(info.get(), 5) == 1;
      table.fields.push_back(fieldFromDeclared(columnText(info.get(), 1), columnText(info.get(), 2),
                                               sqlite3_column_int(info.get(), 3) != 0, rowidAlias));
    }
  }
  StatementPtr list = prepareOne(db, QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdentifier(storedName)));
  while (stepRow(db, list.get())) {
    const QString stored = columnText(list.get(), 1);
    IndexLayout index;
    // For table Orders the prefix is :Orders: with 8 characters, so pk:Orders:Main splits into the
    // kind pk and, from position 10, the name Main.
    const QString prefix = QLatin1Char(':') + storedName + QLatin1Char(':');
    if (stored.size() > 3 && stored.mid(2, prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0) {
      const QString kind = stored.left(2);
      index.primary = kind == QLatin1String("pk");
      index.unique = index.primary || kind == QLatin1String("ux");
      index.name = stored.mid(2 + prefix.size());
    } else if (!stored.startsWith(QLatin1String("sqlite_"))) {
      index.name = stored;  // made by another tool
      index.unique = sqlite3_column_int(list.get(), 2) != 0;
    } else {
      // SQLite's automatic indexes behind UNIQUE and PRIMARY KEY clauses are not part of the
      // layout.
      continue;
    }
    StatementPtr columns = prepareOne(db, QStringLiteral("PRAGMA index_info(%1)").arg(quoteIdentifier(stored)));
    while (stepRow(db, columns.get())) index.fields << columnText(columns.get(), 2);
    table.indexes.push_back(index);
  }
  // index_list gives the newest first; keep the order of creation.
  std::reverse(table.indexes.begin(), table.indexes.end());
  return table;
}

// count(*) delivers one row even for an empty table, so the result of stepRow needs no test;
// errors are raised inside it.
long long tableRowCount(sqlite3* db, const QString& table) {
  StatementPtr statement = prepareOne(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table)));
  stepRow(db, statement.get());
  return sqlite3_column_int64(statement.get(), 0);
}

// Lower case makes the key independent of how the caller spells the table name.
QString createdKey(const QString& table) { return QStringLiteral("created:") + table.toLower(); }

// Returns a null QString when the table or the key is absent, which removeMetaValue relies on.
QString metaValue(sqlite3* db, const QString& key) {
  // A file made elsewhere has no bookkeeping table; any other failure to read it is raised.
  const StatementPtr exists =
      prepareOne(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='%1'").arg(kMetaTable));
  if (!stepRow(db, exists.get())) return {};
  const StatementPtr statement = prepareOne(db, QStringLiteral("SELECT value FROM %1 WHERE key=?").arg(kMetaTable));
  bindText(statement.get(), 1, key);
  return stepRow(db, statement.get()) ? columnText(statement.get(), 0) : QString();
}

// Creates the table on demand and replaces the value of an existing key. On a read-only database
// this raises.
void setMetaValue(sqlite3* db, const QString& key, const QString& value) {
  runStatement(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (key TEXT PRIMARY KEY, value TEXT)").arg(kMetaTable));
  StatementPtr statement =
      prepareOne(db, QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) VALUES (?, ?)").arg(kMetaTable));
  bindText(statement.get(), 1, key);
  bindText(statement.get(), 2, value);
  stepRow(db, statement.get());
}

void removeMetaValue(sqlite3* db, const QString& key) {
  // This read also covers a file without the bookkeeping table, where preparing the DELETE would
  // raise.
  if (metaValue(db, key).isNull()) return;
  StatementPtr statement = prepareOne(db, QStringLiteral("DELETE FROM %1 WHERE key=?").arg(kMetaTable));
  bindText(statement.get(), 1, key);
  stepRow(db, statement.get());
}

}  // namespace korvian::dao::detail
