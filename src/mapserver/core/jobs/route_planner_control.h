#pragma once

#include "mapserver/core/jobs/job_timer.h"
#include "mapserver/core/records/nav_point.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace korvian::mapserver {

class OSMData;

// The route planner of a server object (built in mapserver/routing; the process sets the
// factory, so the core does not depend on it). The default plans nothing: a request is
// answered with WorkEnde 5.
class RoutePlannerControl {
 public:
  virtual ~RoutePlannerControl() = default;
  // Accepts a route request, or cancels the running one (see OSMDataApi::StartNav).
  virtual void StartNav(qint32 startLon, qint32 endLon, qint32 startLat, qint32 endLat, qint32 gpsRichtung,
                        double startNodeID, double endNodeID) = 0;
  // The route result of the last search.
  virtual const col_NavPoint& EndID() const = 0;
  // Whether the node is on the route in Nav (RouteDo 0); the editing modes 1 and 2 do nothing.
  virtual bool NavReRoute(double nodeID, int routeDo) = 0;
  // The rebuild of the main database's level and street caches from the tiles (a full one with
  // selfRun) as a job; its reply is the rows read, then selfRun.
  virtual MapJob ReCacheJob(bool selfRun) = 0;
};

using RoutePlannerFactory = std::function<std::unique_ptr<RoutePlannerControl>(OSMData& server)>;

}  // namespace korvian::mapserver
