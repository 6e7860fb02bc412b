#pragma once

#include "main/traffic/tmcdb/list_error.h"

#include <QString>
#include <QVariant>

namespace korvian::tmcdb {

// Where a cell of a list lies, for error messages.
struct CellPlace {
  QString file;
  int line = 0;
  QString column;
  ListError error(const QString& text) const { return ListError(file, line, column, text); }
};

// A whole number with an optional sign ("+00681716"); raises ListError when it is none or
// does not fit a Long.
qint64 wholeNumber(const QString& text, const CellPlace& place);
// A decimal number with "." as decimal sign.
double decimalNumber(const QString& text, const CellPlace& place);
// Null for an empty cell, else a Long.
QVariant longOrNull(const QString& text, const CellPlace& place);
// Null for an empty cell, else 0 or 1.
QVariant flagOrNull(const QString& text, const CellPlace& place);

}  // namespace korvian::tmcdb
