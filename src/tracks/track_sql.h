#pragma once

#include <QString>

namespace korvian {

// A table name from data as it stands in the engine's SQL: "[name]". Raises VbError 3125 for a
// name that cannot be quoted safely (empty, brackets, control characters, longer than 64) and
// for the engine's own names ("sqlite_...").
QString bracketedTable(const QString& table);

// A point table's name as it stands in SQL, as bracketedTable; the database's own tables and
// the engine's reserved names are refused (VbError 3125), so point rows never reach them.
QString bracketedPointTable(const QString& table);

// The four tables of the track database that are no point tables.
bool isSystemTable(const QString& table);

}  // namespace korvian
