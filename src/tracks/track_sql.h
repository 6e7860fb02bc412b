#pragma once

#include <QString>

namespace korvian {

// A table name from data as it stands in the engine's SQL: "[name]". Raises VbError 3125 for a
// name that cannot be quoted safely (empty, brackets, control characters, longer than 64).
QString bracketedTable(const QString& table);

// The four tables of the track database that are no point tables.
bool isSystemTable(const QString& table);

}  // namespace korvian
