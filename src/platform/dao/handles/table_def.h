#pragma once

#include "platform/dao/storage/dao_types.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace korvian::dao {

namespace detail {
struct FieldState;
struct IndexState;
struct TableState;
class DatabaseState;
}  // namespace detail

// A column of a table definition (or a column named by an index). A handle: copies refer to the
// same field. Changing the name of a field of an appended table renames the column.
class Field {
 public:
  Field();
  QString Name() const;
  void setName(const QString& name);
  DataType Type() const;
  void setType(DataType type);
  // Text width in characters (255 when none was given); 0 for other types.
  int Size() const;
  void setSize(int size);
  int Attributes() const;  // dbAutoIncrField, dbFixedField, dbVariableField
  void setAttributes(int attributes);
  bool AllowZeroLength() const;  // only Text columns may allow ""; false by default
  void setAllowZeroLength(bool allow);
  bool Required() const;
  void setRequired(bool required);
  int OrdinalPosition() const;

 private:
  friend class FieldCollection;
  friend class TableDef;
  friend class TableDefCollection;
  friend class Index;
  explicit Field(std::shared_ptr<detail::FieldState> state);
  std::shared_ptr<detail::FieldState> state_;
};

// The fields of a table definition or an index, in order.
class FieldCollection {
 public:
  int Count() const;
  Field Item(int index) const;                     // 3265 when out of range
  Field operator()(const QString& name) const;     // by name, any case; 3265 when missing
  bool Contains(const QString& name) const;
  // Adds a field; on an appended table this adds the column (3380 when it exists).
  void Append(const Field& field);
  // Removes a field; on an appended table this drops the column (3265 when missing).
  void Delete(const QString& name);

 private:
  friend class TableDef;
  friend class Index;
  FieldCollection(std::shared_ptr<detail::TableState> table, std::vector<Field>* fields);
  std::shared_ptr<detail::TableState> table_;  // null for the fields of an index
  std::vector<Field>* fields_;
};

// An ascending index of a table definition; Primary makes it the unique primary key.
class Index {
 public:
  Index();
  QString Name() const;
  bool Primary() const;
  void setPrimary(bool primary);
  bool Unique() const;  // true for a primary key
  void setUnique(bool unique);
  // A field object that names a column of the index (for Fields().Append).
  Field CreateField(const QString& name) const;
  FieldCollection Fields();
  QStringList FieldNames() const;

 private:
  friend class IndexCollection;
  friend class TableDef;
  friend class TableDefCollection;
  explicit Index(std::shared_ptr<detail::IndexState> state);
  std::shared_ptr<detail::IndexState> state_;
};

// The indexes of a table definition. Index names are per table.
class IndexCollection {
 public:
  int Count() const;
  Index Item(int index) const;
  Index operator()(const QString& name) const;  // 3265 when missing
  bool Contains(const QString& name) const;
  // On an appended table this creates the index (3375 when the name exists, 3022 when a unique
  // index meets duplicates).
  void Append(const Index& index);
  void Delete(const QString& name);

 private:
  friend class TableDef;
  explicit IndexCollection(std::shared_ptr<detail::TableState> table);
  std::shared_ptr<detail::TableState> table_;
};

// A table definition: built with CreateField/CreateIndex and appended to a database's
// TableDefs, or read from an open database. A handle: copies refer to the same definition.
class TableDef {
 public:
  TableDef();
  QString Name() const;
  // Renames the table when it is appended.
  void setName(const QString& name);
  Field CreateField(const QString& name, DataType type, int size = 0) const;
  Index CreateIndex(const QString& name) const;
  FieldCollection Fields();
  IndexCollection Indexes();
  // Shorthands: create and append a field, or an index over fields.
  Field AppendField(const QString& name, DataType type, int size = 0);
  Index AppendIndex(const QString& name, const QStringList& fields, bool primary = false);
  // Rows of the table, counted without opening a recordset.
  long long RecordCount() const;
  // When the table was created; a null QDateTime when the file does not record it.
  QDateTime DateCreated() const;
  int Attributes() const;  // 0 for user tables

 private:
  friend class TableDefCollection;
  friend class Database;
  friend class FieldCollection;
  friend class IndexCollection;
  explicit TableDef(std::shared_ptr<detail::TableState> state);
  std::shared_ptr<detail::TableState> state_;
};

// The user tables of an open database (the engine's own tables are hidden).
class TableDefCollection {
 public:
  int Count() const;
  TableDef Item(int index) const;
  TableDef operator()(const QString& name) const;  // 3265 when missing
  bool Contains(const QString& name) const;
  // Creates the table with its fields and indexes (3010 when it exists; the table stays).
  void Append(const TableDef& table);
  // Drops the table (3265 when missing).
  void Delete(const QString& name);

 private:
  friend class Database;
  explicit TableDefCollection(std::shared_ptr<detail::DatabaseState> database);
  std::shared_ptr<detail::DatabaseState> database_;
  QStringList names_;
};

}  // namespace korvian::dao
