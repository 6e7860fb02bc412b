/*
 * Changes tables, columns and indexes of a SQLite database under the engine's rules. Each
 * operation reads the stored layout and makes its checks while nothing has been written, then
 * calls beginWrite and prepareSchemaChange, runs its SQL and ends with schemaChanged. SQL on an
 * existing table uses the name from the stored layout, not the caller's spelling. A table's
 * creation date is a metadata entry keyed by the table's name, so creating, dropping and renaming
 * a table must keep that entry in step.
 */
#include "platform/dao/connection/schema_editor.h"

#include "platform/dao/connection/connection.h"
#include "platform/dao/functions/jet_collation.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/sqlite_statement.h"
#include "platform/dao/storage/value_codec.h"

#include <sqlite3.h>

#include <QSet>

namespace korvian::dao::detail {
namespace {

void run(Connection& connection, const QString& sql) { runStatement(connection.db(), sql); }

// Used both for a new table, against the layout still to be created, and for an index added later,
// against the stored one, so a wrong index is refused before any SQL runs.
void checkIndex(const TableLayout& table, const IndexLayout& index) {
  validateName(index.name);
  if (index.fields.isEmpty()) raiseJet(errNoFields);
  for (const QString& field : index.fields) {
    if (table.fieldIndex(field) < 0) raiseJet(errItemNotFound);
  }
}

// The SQL that turns a stored value of the old column into one of the new type.
QString convertedValue(const FieldLayout& from, const FieldLayout& to) {
  // Null needs no case of its own: each of the expressions below yields Null for a Null column.
  const QString column = quoteIdentifier(from.name);
  switch (to.type) {
    case dbText:
    case dbMemo:
      if (from.type == dbDate) {
        // A stored date has its time from character 12 on, so '2001-05-03 00:00:00' becomes
        // '2001-05-03', while a value with another time keeps its whole text.
        return QStringLiteral("CASE WHEN substr(%1,12)='00:00:00' THEN substr(%1,1,10) ELSE %1 END").arg(column);
      }
      if (to.type == dbMemo) return QStringLiteral("CAST(%1 AS TEXT)").arg(column);
      // Text longer than the new width is cut, not refused: 12345 turned into a Text of width 3 is
      // stored as '123'.
      return QStringLiteral("substr(CAST(%1 AS TEXT),1,%2)").arg(column).arg(to.textWidth());
    case dbBoolean: return QStringLiteral("(%1<>0)").arg(column);
    case dbByte:
    case dbInteger:
    // CAST alone would cut off the fraction; rounding first turns 2.7 into 3 instead of 2. SQLite
    // rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    case dbLong: return QStringLiteral("CAST(round(%1) AS INTEGER)").arg(column);
    case dbSingle:
    case dbDouble: return QStringLiteral("CAST(%1 AS REAL)").arg(column);
    case dbDate: return column;
  }
  return column;
}

}  // namespace

// Takes a complete layout: fields and indexes are all checked first, so a bad last index raises
// before the table is created.
void appendTable(Connection& connection, const TableLayout& table, const QDateTime& created) {
  validateName(table.name);
  if (table.fields.empty()) raiseJet(errNoFields);
  QSet<QString> names;
  int counters = 0;
  for (const FieldLayout& field : table.fields) {
    validateName(field.name);
    // Names are compared in lower case, because SQLite treats column names that differ only in
    // case as the same: "Lon" and "LON" clash here.
    if (names.contains(field.name.toLower())) raiseJet(errFieldDefinedTwice);
    names.insert(field.name.toLower());
    if (field.autoIncrement()) ++counters;
  }
  // A table may have one counter field at most.
  if (counters > 1) raiseJet(errInvalidProperty);
  int primaries = 0;
  for (const IndexLayout& index : table.indexes) {
    checkIndex(table, index);
    if (index.primary) ++primaries;
  }
  if (primaries > 1) raiseJet(errPrimaryKeyExists);
  if (readTableLayout(connection.db(), table.name)) raiseJet(errTableExists, table.name);
  connection.beginWrite();
  connection.prepareSchemaChange();
  run(connection, createTableSql(table));
  // The indexes are separate statements and need the table to exist already.
  for (const IndexLayout& index : table.indexes) run(connection, createIndexSql(table.name, index));
  setMetaValue(connection.db(), createdKey(table.name), storedDateText(created));
  recordCollationVersion(connection.db());
  connection.schemaChanged();
}

// The caller picks the error number for a table that is not there, since the same failure has
// different numbers depending on how the drop was asked for.
void dropTable(Connection& connection, const QString& table, int missingError) {
  const auto layout = readTableLayout(connection.db(), table);
  if (!layout) raiseJet(missingError, table);
  connection.beginWrite();
  connection.prepareSchemaChange();
  run(connection, QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(layout->name)));
  // Without this the old creation date would stay behind under the name of a table that is gone.
  removeMetaValue(connection.db(), createdKey(layout->name));
  connection.schemaChanged();
}

void renameTable(Connection& connection, const QString& table, const QString& newName) {
  validateName(newName);
  const TableLayout layout = connection.tableLayout(table);
  if (layout.name.compare(newName, Qt::CaseInsensitive) != 0 && readTableLayout(connection.db(), newName))
    raiseJet(errTableExists, newName);
  connection.beginWrite();
  connection.prepareSchemaChange();
  // The SQL for an index is built from the table's name as well as the index, so the indexes are
  // dropped under the old name and created again under the new one once the table has been
  // renamed.
  for (const IndexLayout& index : layout.indexes) run(connection, dropIndexSql(layout.name, index));
  run(connection, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdentifier(layout.name), quoteIdentifier(newName)));
  for (const IndexLayout& index : layout.indexes) run(connection, createIndexSql(newName, index));
  // The date must be read before its old entry is removed. A table without an entry gets none
  // under the new name either.
  const QString created = metaValue(connection.db(), createdKey(layout.name));
  removeMetaValue(connection.db(), createdKey(layout.name));
  if (!created.isEmpty()) setMetaValue(connection.db(), createdKey(newName), created);
  connection.schemaChanged();
}

void addColumn(Connection& connection, const QString& table, const FieldLayout& field) {
  validateName(field.name);
  const TableLayout layout = connection.tableLayout(table);
  if (layout.fieldIndex(field.name) >= 0) raiseJet(errFieldExists, field.name, layout.name);
  // A counter can only come with the table's creation: adding one here is refused, and alterColumn
  // refuses to turn a column into one.
  if (field.autoIncrement()) raiseJet(errOperationNotSupported);
  FieldLayout added = field;
  added.required = false;  // existing rows hold Null
  connection.beginWrite();
  connection.prepareSchemaChange();
  run(connection, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdentifier(layout.name), columnDefinition(added, false)));
  connection.schemaChanged();
}

// SQLite cannot drop a column that an index uses, so the indexes are searched first, without
// regard to case, and the engine's error is raised in place of SQLite's.
void dropColumn(Connection& connection, const QString& table, const QString& field, int missingError) {
  const TableLayout layout = connection.tableLayout(table);
  const int position = layout.fieldIndex(field);
  if (position < 0) raiseJet(missingError, field, layout.name);
  for (const IndexLayout& index : layout.indexes) {
    if (index.fields.contains(field, Qt::CaseInsensitive)) raiseJet(errFieldInIndex);
  }
  // A table must keep at least one column, and a counter cannot be dropped; both cases raise the
  // same error as an indexed field.
  if (layout.fields.size() == 1 || layout.fields[size_t(position)].autoIncrement()) raiseJet(errFieldInIndex);
  connection.beginWrite();
  connection.prepareSchemaChange();
  run(connection, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                      .arg(quoteIdentifier(layout.name), quoteIdentifier(layout.fields[size_t(position)].name)));
  connection.schemaChanged();
}

void renameColumn(Connection& connection, const QString& table, const QString& field, const QString& newName) {
  validateName(newName);
  const TableLayout layout = connection.tableLayout(table);
  const int position = layout.fieldIndex(field);
  if (position < 0) raiseJet(errItemNotFound);
  const int existing = layout.fieldIndex(newName);
  // Finding the column itself under the new name is no clash; only another column with that name
  // is.
  if (existing >= 0 && existing != position) raiseJet(errFieldDefinedTwice);
  connection.beginWrite();
  connection.prepareSchemaChange();
  // Unlike a table rename, this needs no index work: SQLite rewrites the column's name in the
  // indexes that use it.
  run(connection, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                      .arg(quoteIdentifier(layout.name), quoteIdentifier(layout.fields[size_t(position)].name),
                           quoteIdentifier(newName)));
  connection.schemaChanged();
}

// SQLite has no statement that changes a column's type, so the table is built anew under a
// temporary name, filled from the old one and put in its place. The creation date survives because
// its entry is keyed by the table's name, which ends up the same.
void alterColumn(Connection& connection, const QString& table, const FieldLayout& field) {
  const TableLayout layout = connection.tableLayout(table);
  const int position = layout.fieldIndex(field.name);
  if (position < 0) raiseJet(errNoSuchField, field.name, layout.name);
  if (field.autoIncrement() || layout.fields[size_t(position)].autoIncrement()) raiseJet(errOperationNotSupported);
  TableLayout rebuilt = layout;
  // The old field is read from the untouched layout and the new one is edited in the copy, as the
  // conversion needs both types.
  const FieldLayout& old = layout.fields[size_t(position)];
  FieldLayout& changed = rebuilt.fields[size_t(position)];
  changed.type = field.type;
  changed.size = field.size;
  changed.required = false;
  // Zero-length strings stay allowed when one text type becomes another, even if the new field
  // does not ask for it. From a number to text, only the new field's setting counts.
  changed.allowZeroLength =
      isTextType(field.type) && (field.allowZeroLength || (isTextType(old.type) && old.allowZeroLength));
  rebuilt.name = QStringLiteral("_dao_rebuild");

  QStringList columns;
  QStringList values;
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    columns << quoteIdentifier(layout.fields[i].name);
    // The two lists must stay in the same order, since the INSERT matches them by position. Only
    // the altered column goes through a conversion.
    values << (int(i) == position ? convertedValue(old, changed) : quoteIdentifier(layout.fields[i].name));
  }
  connection.beginWrite();
  connection.prepareSchemaChange();
  run(connection, createTableSql(rebuilt));
  run(connection, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                      .arg(quoteIdentifier(rebuilt.name), columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')),
                           quoteIdentifier(layout.name)));
  // The old table has to go before the new one can take its name. SQLite drops its indexes with
  // it, which is why they are all created again at the end, on the final name.
  run(connection, QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(layout.name)));
  run(connection, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdentifier(rebuilt.name), quoteIdentifier(layout.name)));
  for (const IndexLayout& index : layout.indexes) run(connection, createIndexSql(layout.name, index));
  connection.schemaChanged();
}

void createIndex(Connection& connection, const QString& table, const IndexLayout& index) {
  const TableLayout layout = connection.tableLayout(table);
  checkIndex(layout, index);
  if (layout.index(index.name)) raiseJet(errIndexExists, layout.name, index.name);
  // A second primary index is refused whatever its name, as a table can have only one.
  if (index.primary) {
    for (const IndexLayout& other : layout.indexes) {
      if (other.primary) raiseJet(errPrimaryKeyExists);
    }
  }
  connection.beginWrite();
  connection.prepareSchemaChange();
  run(connection, createIndexSql(layout.name, index));
  connection.schemaChanged();
}

void dropIndex(Connection& connection, const QString& table, const QString& index) {
  const TableLayout layout = connection.tableLayout(table);
  // Points into the local layout, which therefore has to live until the SQL has been built.
  const IndexLayout* found = layout.index(index);
  if (!found) raiseJet(errItemNotFound);
  connection.beginWrite();
  connection.prepareSchemaChange();
  run(connection, dropIndexSql(layout.name, *found));
  connection.schemaChanged();
}

}  // namespace korvian::dao::detail
