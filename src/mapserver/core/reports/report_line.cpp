/*
 * Turns a list of values into one line of a report, choosing the notation of each field by the
 * type held in the variant.
 */
#include "mapserver/core/reports/report_line.h"

#include <QDateTime>

namespace korvian::mapserver {
namespace {

// Day zero of the date serials: a date on it is a time of day only.
const QDate kDayZero(1899, 12, 30);

QString dateField(const QDateTime& value) {
  const QString time = value.time().toString(QStringLiteral("HH:mm:ss"));
  // Day zero marks a pure time, so 1899-12-30 08:15 becomes #08:15:00#.
  if (value.date() == kDayZero) return QLatin1Char('#') + time + QLatin1Char('#');
  QString text = value.date().toString(QStringLiteral("yyyy-MM-dd"));
  // Midnight counts as having no time: 2026-12-12 00:00 becomes #2026-12-12#.
  if (value.time() != QTime(0, 0)) text += QLatin1Char(' ') + time;
  return QLatin1Char('#') + text + QLatin1Char('#');
}

QString field(const QVariant& value) {
  // Null is tested before the type, as a null value can still carry one.
  if (value.isNull()) return QStringLiteral("#NULL#");
  switch (value.typeId()) {
    case QMetaType::QDateTime:
      return dateField(value.toDateTime());
    case QMetaType::QDate:
      // With midnight added, a plain date takes the same path and prints without a time.
      return dateField(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QString:
      return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    default:
      return value.toString();
  }
}

}  // namespace

QByteArray ReportLine(const QVariantList& fields) {
  QStringList parts;
  for (const QVariant& value : fields) parts << field(value);
  return (parts.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
}

}  // namespace korvian::mapserver
