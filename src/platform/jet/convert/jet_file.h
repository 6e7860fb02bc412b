#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace korvian::jet {

// How a Jet column lands in the database layer.
enum class ColumnKind {
  Boolean,
  Byte,
  Integer,
  Long,
  Single,
  Double,    // Double and Currency
  Date,
  Text,
  Memo,
  LeftOut,   // binary, OLE, GUID and the kinds the layer has no type for
};

struct JetColumn {
  QString name;
  ColumnKind kind = ColumnKind::LeftOut;
  int jetType = 0;    // libmdb's type number
  int textWidth = 0;  // characters, Text only
  QString jetTypeName;
};

// One user table of an open Jet file, read row by row in storage order.
class JetTable {
 public:
  struct Handles;
  explicit JetTable(std::unique_ptr<Handles> handles);
  ~JetTable();
  JetTable(const JetTable&) = delete;
  JetTable& operator=(const JetTable&) = delete;

  QString name() const;
  const std::vector<JetColumn>& columns() const { return columns_; }
  // The next row's values, one per column (left-out columns as null); false at the end.
  bool nextRow(std::vector<QVariant>* values);

 private:
  QVariant valueOf(const JetColumn& column, int start, int size, bool isNull) const;

  std::unique_ptr<Handles> handles_;
  std::vector<JetColumn> columns_;
};

// A Jet 3 or Jet 4 database opened read-only through libmdb. Failures throw JetError.
class JetFile {
 public:
  explicit JetFile(const QString& path);
  ~JetFile();
  JetFile(const JetFile&) = delete;
  JetFile& operator=(const JetFile&) = delete;

  int jetVersion() const;  // 3 or 4
  QStringList userTableNames() const;
  std::unique_ptr<JetTable> openTable(const QString& name) const;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace korvian::jet
