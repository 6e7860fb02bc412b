#pragma once

#include <QString>
#include <QStringList>

namespace korvian {

// The comma-separated fields of a line; a field in double quotes may hold commas, and a doubled
// quote inside it stands for one. Blanks around unquoted fields are dropped.
QStringList splitQuotedFields(const QString& line);

// The line as quoted, comma-separated fields (quotes inside doubled).
QString joinQuotedFields(const QStringList& fields);

}  // namespace korvian
