#pragma once

#include <QString>
#include <QVariantList>

struct sqlite3_stmt;

namespace korvian::dao::detail {

// Whether SQL text is one of the engine's data statements (SELECT, INSERT, UPDATE, DELETE,
// also behind opening parentheses): the only ones Execute and queries hand to SQLite, and what
// tells SQL from a table name in OpenRecordset.
bool isDataStatement(const QString& sql);

// Binds params in order to the statement's placeholders; 3061 when too few are given.
void bindParameters(sqlite3_stmt* statement, const QVariantList& params);

}  // namespace korvian::dao::detail
