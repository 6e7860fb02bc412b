#pragma once

#include "platform/dao/storage/dao_types.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace korvian::dao {

namespace detail {
class RecordsetState;
}

class Recordset;

// Edit state of a recordset (Recordset::EditMode).
enum EditModeEnum : int { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };

// One field of the current record: Fields("Name"). A null QVariant is Null, distinct from "".
// Once its recordset is closed or gone, every call raises 3420.
// Assigning checks the value at once: 3163 text too long, 3315 "" where refused, 3349 number out
// of range, 3421 not convertible, 3164 auto-increment field, 3027 read-only recordset, 3020
// without AddNew or Edit.
class FieldValue {
 public:
  QVariant Value() const;
  bool IsNull() const { return Value().isNull(); }
  QString Name() const;
  DataType Type() const;
  int Size() const;
  operator QVariant() const { return Value(); }
  void setValue(const QVariant& value);
  FieldValue& operator=(const QVariant& value) {
    setValue(value);
    return *this;
  }
  FieldValue& operator=(const FieldValue& other) {
    setValue(other.Value());
    return *this;
  }
  FieldValue(const FieldValue&) = default;

  // Short forms for the common reads.
  QString toString() const { return Value().toString(); }
  int toInt() const { return Value().toInt(); }
  qlonglong toLongLong() const { return Value().toLongLong(); }
  double toDouble() const { return Value().toDouble(); }
  bool toBool() const { return Value().toBool(); }

 private:
  friend class Recordset;
  FieldValue(std::weak_ptr<detail::RecordsetState> recordset, int column)
      : recordset_(std::move(recordset)), column_(column) {}
  detail::RecordsetState& recordset() const;
  std::weak_ptr<detail::RecordsetState> recordset_;
  int column_;
};

// Rows of a table or a query. Kinds:
// - table-type (a bare table name): stored order, or index order after setIndex; Seek;
//   updatable unless the database is read-only;
// - dynaset (single-table SELECT): updatable, rows fixed when opened, AddNew appends;
// - forward-only / snapshot: read only.
// A handle: copies refer to the same recordset. Closing the database closes it.
// (EOF and BOF are macros of the C library, hence Eof() and Bof().)
class Recordset {
 public:
  Recordset();
  bool Eof() const;
  bool Bof() const;
  void MoveNext();
  void MovePrevious();
  void MoveFirst();
  void MoveLast();

  FieldValue Fields(const QString& name) const;  // 3265 when the recordset has no such field
  FieldValue Fields(int index) const;
  int FieldCount() const;

  void AddNew();  // the auto-increment value is readable right after AddNew
  void Edit();
  void Update();  // writes the record of AddNew or Edit
  void CancelUpdate();
  void Delete();  // deletes the current record; move on with MoveNext
  int EditMode() const;

  // Current index of a table-type recordset (by its name in the table); "" is stored order.
  QString Index() const;
  void setIndex(const QString& name);
  // Seeks in the current index: comparison "=", ">=", ">", "<=" or "<"; key holds the values
  // of the index's leading fields (a partial key compares those fields only). "<" and "<="
  // find the last matching record in index order. MoveNext then walks on in index order.
  void Seek(const QString& comparison, const QVariantList& key);
  bool NoMatch() const;

  // Table-type: all rows of the table; others: the rows of the result.
  long long RecordCount() const;
  RecordsetType Type() const;
  bool Updatable() const;
  QString Name() const;
  void Close();
  bool IsOpen() const;

 private:
  friend class Database;
  explicit Recordset(std::shared_ptr<detail::RecordsetState> state);
  detail::RecordsetState& state() const;
  std::shared_ptr<detail::RecordsetState> state_;
};

}  // namespace korvian::dao
