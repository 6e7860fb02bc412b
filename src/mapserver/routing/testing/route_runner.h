#pragma once

// A server object with the route planner, and a route request run tick by tick as the event
// loop would run the route timer: the codes and texts of its WorkEnde events.

#include "mapserver/core/object/osm_data.h"
#include "mapserver/routing/route_planner.h"

#include <QList>
#include <QPair>

#include <functional>
#include <memory>

namespace korvian::mapserver::routing::testing {

struct RouteEvents {
  QList<QPair<int, QString>> events;
  int last() const { return events.isEmpty() ? -1 : events.back().first; }
  bool has(int code) const {
    for (const auto& event : events) {
      if (event.first == code) return true;
    }
    return false;
  }
};

inline std::unique_ptr<OSMData> NewRouteServer(const QString& aktDir) {
  OSMData::setRoutePlannerFactory(&RoutePlanner::make);
  auto server = std::make_unique<OSMData>();
  server->setAktDir(aktDir);
  return server;
}

// Runs StartNav and the route job to its end; between ticks, duringTick (when set) runs with the
// tick count, as a client call arriving between two slices would.
inline RouteEvents RunRoute(OSMData& server, qint32 startLon, qint32 startLat, qint32 endLon, qint32 endLat, qint32 course = 0,
                            const std::function<void(int)>& duringTick = {}) {
  RouteEvents result;
  const QMetaObject::Connection connection = QObject::connect(
      &server, &OSMData::WorkEnde, [&](quint8 code, const QString& text) { result.events.append({code, text}); });
  server.StartNav(startLon, endLon, startLat, endLat, course);
  for (int tick = 0; server.TimerNav().hasJob(); ++tick) {
    server.TimerNav().tick();
    if (duringTick) duringTick(tick);
  }
  QObject::disconnect(connection);
  return result;
}

}  // namespace korvian::mapserver::routing::testing
