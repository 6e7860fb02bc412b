/*
 * Builds the name of a cache table from its kind and its level, padded to two digits.
 */
#include "garmin/img/rgn_objects.h"

namespace korvian::garmin {

QString cacheTableName(ShapeTable table, int level) {
  const QString suffix = QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0'));
  switch (table) {
    case ShapeTable::Paths: return QStringLiteral("Paths_") + suffix;
    case ShapeTable::Buildings: return QStringLiteral("Buildings_") + suffix;
    // Leaves the switch so that the return below also ends the function for other values.
    case ShapeTable::Streets: break;
  }
  return QStringLiteral("Streets_") + suffix;
}

}  // namespace korvian::garmin
