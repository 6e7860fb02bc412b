#pragma once

#include "tracks/col_trackpoints.h"

#include <QString>
#include <QVariant>

namespace korvian {

namespace dao {
class Database;
}  // namespace dao

// The values a point was stored without, in the column "Missing" of its point table or of the
// way-point table: 1 the altitude, 2 the time. Tables of older stores have no such column and
// older programs leave it Null: their points had every value.
inline const QString kMissingColumn = QStringLiteral("Missing");

int missingValues(const col_TrackPoints& point);
void setMissingValues(col_TrackPoints& point, const QVariant& stored);

// Whether the table has the column; when `add`, a table without it gets it first.
bool hasMissingColumn(dao::Database& db, const QString& table, bool add);

}  // namespace korvian
