#pragma once

#include "platform/dao/storage/schema.h"
#include "platform/dao/storage/stored_date.h"

#include <QVariant>

struct sqlite3_stmt;

namespace korvian::dao::detail {

// A value read from a result column. field: the column's definition when the column comes from
// a table, else nullptr (the value keeps its storage class).
QVariant readColumn(sqlite3_stmt* statement, int column, const FieldLayout* field);

// Binds a value to parameter index (1-based); dates go in as ISO text, booleans as 0/1.
void bindValue(sqlite3_stmt* statement, int index, const QVariant& value);

// True when bindValue gives the value in the form a column of the type stores as it is, so that
// JetAs(value, type) would hand it back unchanged (Null included).
bool boundAsStored(const QVariant& value, DataType type);

// Binds the value as bindValue does when boundAsStored holds; false (nothing bound) otherwise.
bool bindStoredValue(sqlite3_stmt* statement, int index, const QVariant& value, DataType type);

// A value made fit for a field at assignment: converted to the field's type and checked (3163
// text too long, 3315 "" refused, 3349 out of range, 3421 not convertible). Null stays Null.
QVariant valueForField(const QVariant& value, const FieldLayout& field);

}  // namespace korvian::dao::detail
