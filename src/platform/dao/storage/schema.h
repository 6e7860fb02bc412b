#pragma once

#include "platform/dao/storage/dao_types.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct sqlite3;

namespace korvian::dao::detail {

// What a column is, as the engine sees it. Stored in the declared SQLite type
// ("TEXT(100)", "TEXT ZEROLENGTH(255)", "LONG", ...); the counter is the rowid alias.
struct FieldLayout {
  QString name;
  DataType type = dbText;
  int size = 0;  // Text width; 0 = 255
  int attributes = 0;
  bool allowZeroLength = false;
  bool required = false;

  bool autoIncrement() const { return (attributes & dbAutoIncrField) != 0; }
  int textWidth() const { return size > 0 ? size : 255; }
};

struct IndexLayout {
  QString name;
  bool primary = false;
  bool unique = false;
  QStringList fields;
};

struct TableLayout {
  QString name;
  std::vector<FieldLayout> fields;
  std::vector<IndexLayout> indexes;

  // Position of a field by name (any case), or -1.
  int fieldIndex(const QString& field) const;
  const IndexLayout* index(const QString& indexName) const;
};

// A column definition from its declared SQLite type (rowidAlias: the INTEGER PRIMARY KEY).
FieldLayout fieldFromDeclared(const QString& name, const QString& declared, bool notNull, bool rowidAlias);

// Names of tables, fields and indexes: 1..64 characters, no leading blank, none of . ! ` [ ]
// and no control characters; else 3125.
void validateName(const QString& name);

QString columnDefinition(const FieldLayout& field, bool inPrimaryKey);
QString createTableSql(const TableLayout& table);
// The per-file name of a per-table index, and back.
QString storedIndexName(const QString& table, const IndexLayout& index);
QString createIndexSql(const QString& table, const IndexLayout& index);
QString dropIndexSql(const QString& table, const IndexLayout& index);

// The table as stored, found by name in any case; nullopt when missing.
std::optional<TableLayout> readTableLayout(sqlite3* db, const QString& name);
// The user tables (the engine's own tables hidden), in creation order.
QStringList userTableNames(sqlite3* db);
long long tableRowCount(sqlite3* db, const QString& table);

// Our bookkeeping inside the file: creation dates and the password hash.
QString metaValue(sqlite3* db, const QString& key);
void setMetaValue(sqlite3* db, const QString& key, const QString& value);
void removeMetaValue(sqlite3* db, const QString& key);
QString createdKey(const QString& table);

}  // namespace korvian::dao::detail
