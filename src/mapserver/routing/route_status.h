#pragma once

#include <QString>

namespace korvian::mapserver::routing {

// The progress text of a running search: "#1 " percent "% - " time " - " km " km", the time
// as "h:nn h" from one hour on, else "nn min", the km with thousands grouping and at least two
// digits; "µ#2" follows while percent < 50 or fewer than 100 nodes were expanded.
QString ProgressText(double percent, double estimateHours, double km, int expansions);

// The text of a snap that found no road: German for the import language "de", else English.
QString NoCoordinatesText(const QString& importLang);

// The destination text of a route: the place's English name (or "#1") and the street's display
// name (or "#2"), joined by " / ".
QString DestinationText(const QString& placeName, const QString& streetName);

}  // namespace korvian::mapserver::routing
