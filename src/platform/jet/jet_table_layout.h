#pragma once

// What the Jet 4 writer stores: tables of typed columns and rows of values.

#include <QString>
#include <QtGlobal>

#include <variant>
#include <vector>

namespace korvian::jet {

// Jet column types the writer knows. Binary, OLE and Memo columns are only ever Null (the
// system catalogue declares them).
enum class JetType : quint8 {
  Integer = 0x03,   // 16 bits
  Long = 0x04,      // 32 bits
  Double = 0x07,
  DateTime = 0x08,  // a date serial as Double
  Binary = 0x09,
  Text = 0x0a,
  Ole = 0x0b,
  Memo = 0x0c,
};

struct JetColumnLayout {
  QString name;
  JetType type = JetType::Text;
  int textChars = 255;          // Text: the most characters a value may hold
  bool compressedText = true;   // Text: values of Latin-1 characters take one byte each
};

struct JetTableLayout {
  QString name;
  std::vector<JetColumnLayout> columns;
  bool system = false;
};

// A DateTime value: a date serial (days since 1899-12-30).
struct JetDate {
  double serial = 0;
};

// One value of a row; monostate is Null.
using JetValue = std::variant<std::monostate, qint16, qint32, double, JetDate, QString>;

// Bytes a fixed-size column occupies in a row; 0 for the variable ones.
int jetFixedSize(JetType type);
// The size the table definition gives a column.
int jetDeclaredSize(const JetColumnLayout& column);

}  // namespace korvian::jet
