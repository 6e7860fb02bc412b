/*
 * Carries a RouteResult over D-Bus as one structure. The two operators must keep the same field
 * order, since the structure holds values without names.
 */
#include "mapserver/core/client/route_result.h"

#include <QDBusMetaType>

namespace korvian {

QDBusArgument& operator<<(QDBusArgument& argument, const RouteResult& result) {
  argument.beginStructure();
  argument << result.KostenGesamt << result.EntfSeitStart << result.Strasse;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RouteResult& result) {
  argument.beginStructure();
  argument >> result.KostenGesamt >> result.EntfSeitStart >> result.Strasse;
  argument.endStructure();
  return argument;
}

// Qt D-Bus finds the operators above through this registration and cannot marshal the type without
// it.
void registerRouteResult() { qDBusRegisterMetaType<RouteResult>(); }

}  // namespace korvian
