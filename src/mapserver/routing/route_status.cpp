/*
 * Formats the progress, failed-snap and destination texts of a route search from plain values,
 * with no state kept between calls. The three functions do not depend on each other, and the
 * markers #1 and #2 are left in the text as they stand.
 */
#include "mapserver/routing/route_status.h"

#include "common/geo/map_names.h"

#include <QLocale>

#include <cmath>

namespace korvian::mapserver::routing {

QString ProgressText(double percent, double estimateHours, double km, int expansions) {
  const double hours = std::trunc(estimateHours);
  const int h = static_cast<int>(std::nearbyint(hours));
  const int m = static_cast<int>(std::nearbyint((estimateHours - hours) * 60));
  const QString minutes = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
  // The hours wrap at 24: 25.5 h gives h = 25 and m = 30, shown as "1:30 h".
  const QString time = h > 0 ? QStringLiteral("%1:%2 h").arg(h % 24).arg(minutes) : minutes + QStringLiteral(" min");
  QString distance = QLocale::system().toString(static_cast<qlonglong>(std::nearbyint(km)));
  // One digit is padded after rounding: 5.3 km becomes 5, then "05".
  if (distance.size() < 2) distance.prepend(QLatin1Char('0'));
  QString text = QStringLiteral("#1 %1% - %2 - %3 km").arg(static_cast<int>(std::nearbyint(percent))).arg(time, distance);
  if (percent < 50 || expansions < 100) text += QStringLiteral("µ#2");
  return text;
}

QString NoCoordinatesText(const QString& importLang) {
  // The comparison is case-sensitive, so "DE" gets the English text.
  return importLang == QStringLiteral("de") ? QStringLiteral("Koordinaten konnten nicht ermittelt werden.")
                                             : QStringLiteral("Coordinates can not be detected");
}

QString DestinationText(const QString& placeName, const QString& streetName) {
  const QString city = NameEnglish(placeName);
  const QString street = NameShow(streetName);
  return (city.isEmpty() ? QStringLiteral("#1") : city) + QStringLiteral(" / ") +
         (street.isEmpty() ? QStringLiteral("#2") : street);
}

}  // namespace korvian::mapserver::routing
