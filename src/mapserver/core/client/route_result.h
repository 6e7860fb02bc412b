#pragma once

#include <QDBusArgument>
#include <QMetaType>
#include <QString>

namespace korvian {

// What a client reads of a route's result (OSMData.EndID) after WorkEnde 3: the driving time in
// hours, the length in km and the destination text "city / street" ("#1" for a missing city,
// "#2" for a missing street). Crosses the bus as "(dds)".
struct RouteResult {
  double KostenGesamt = 0;
  double EntfSeitStart = 0;
  QString Strasse;
  friend bool operator==(const RouteResult&, const RouteResult&) = default;
};
QDBusArgument& operator<<(QDBusArgument& argument, const RouteResult& result);
const QDBusArgument& operator>>(const QDBusArgument& argument, RouteResult& result);
// Registers RouteResult with Qt D-Bus; server and client call it before their first object.
void registerRouteResult();

}  // namespace korvian

Q_DECLARE_METATYPE(korvian::RouteResult)
