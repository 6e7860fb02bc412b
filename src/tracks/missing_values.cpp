/*
 * Packs a point's two received flags into one integer and back, and finds or appends the column
 * for it.
 */
#include "tracks/missing_values.h"

#include "platform/dao/handles/dao.h"

namespace korvian {

namespace {

constexpr int kMissingHeight = 1;
constexpr int kMissingTime = 2;

}  // namespace

int missingValues(const col_TrackPoints& point) {
  // A set bit means absent: 1 for no height, 3 when the time is missing too.
  return (point.HoeheEmpfangen() ? 0 : kMissingHeight) | (point.ZeitEmpfangen() ? 0 : kMissingTime);
}

void setMissingValues(col_TrackPoints& point, const QVariant& stored) {
  const int missing = stored.isNull() ? 0 : stored.toInt();
  point.setHoeheEmpfangen((missing & kMissingHeight) == 0);
  point.setZeitEmpfangen((missing & kMissingTime) == 0);
}

bool hasMissingColumn(dao::Database& db, const QString& table, bool add) {
  dao::TableDef definition = db.TableDefs(table);
  // Looked up first, so that an existing column is not appended again.
  if (definition.Fields().Contains(kMissingColumn)) return true;
  if (!add) return false;
  definition.Fields().Append(definition.CreateField(kMissingColumn, dao::dbInteger));
  return true;
}

}  // namespace korvian
