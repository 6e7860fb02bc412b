#pragma once

#include "platform/dao/storage/schema.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace korvian::dao::detail {

// Whether SQL text is one of the engine's data statements (SELECT, INSERT, UPDATE, DELETE,
// also behind opening parentheses): the only ones Execute and queries hand to SQLite, and what
// tells SQL from a table name in OpenRecordset.
bool isDataStatement(const QString& sql);

// Binds params in order to the statement's placeholders; 3061 when too few are given.
void bindParameters(sqlite3_stmt* statement, const QVariantList& params);

// Binds params as bindParameters does, for a text whose typed lone ? values (types, by
// parameter) go in unconverted; false, with the bindings unfinished, when a value of them is
// not in the form its column stores or too few are given.
bool bindParametersAsStored(sqlite3_stmt* statement, const QVariantList& params,
                            const std::vector<std::optional<DataType>>& types);

}  // namespace korvian::dao::detail
