// OSMData's route members: handed to the route planner the process set, or answered as
// "no route" when there is none.
#include "mapserver/core/object/osm_data.h"

namespace korvian::mapserver {
namespace {

// The factory is a function-local static, built on first use, so it is ready even when set during
// static initialisation. All OSMData objects of the process share it.
RoutePlannerFactory& routePlannerFactory() {
  static RoutePlannerFactory factory;
  return factory;
}

// Without a planner every request ends without a route.
class NoRoutePlanner final : public RoutePlannerControl {
 public:
  explicit NoRoutePlanner(OSMData& server) : server_(server) {}
  // Both signals leave before the call returns, 6 first and then 5. Each reads the status text
  // anew, so a directly connected slot on the first can change what the second carries.
  void StartNav(qint32, qint32, qint32, qint32, qint32, double, double) override {
    emit server_.WorkEnde(6, server_.StatusTxt());
    emit server_.WorkEnde(5, server_.StatusTxt());
  }
  const col_NavPoint& EndID() const override { return endID_; }
  bool NavReRoute(double, int) override { return false; }
  // The job is finished at its first check, and its result is 0 followed by the caller's selfRun,
  // copied into the closure because the job outlives this call.
  MapJob ReCacheJob(bool selfRun) override {
    return {[] { return true; }, [selfRun] { return QList<QVariant>{0, selfRun}; }};
  }

 private:
  OSMData& server_;
  col_NavPoint endID_;
};

}  // namespace

void OSMData::setRoutePlannerFactory(RoutePlannerFactory factory) { routePlannerFactory() = std::move(factory); }

// The factory is asked only here, so setting another one later leaves a planner already made in
// place.
void OSMData::makeRoutePlanner() {
  if (routePlannerFactory()) {
    routePlanner_ = routePlannerFactory()(*this);
  } else {
    routePlanner_ = std::make_unique<NoRoutePlanner>(*this);
  }
}

void OSMData::StartNav(qint32 StartLon, qint32 EndLon, qint32 StartLat, qint32 EndLat, qint32 GPSRichtung,
                       double StartNodeID, double EndNodeID) {
  routePlanner_->StartNav(StartLon, EndLon, StartLat, EndLat, GPSRichtung, StartNodeID, EndNodeID);
}

RouteResult OSMData::EndID() const {
  const col_NavPoint& end = routePlanner_->EndID();
  return {end.KostenGesamt, end.EntfSeitStart, end.Strasse};
}

bool OSMData::NavReRoute(double NodeID, quint8 RouteDo) { return routePlanner_->NavReRoute(NodeID, RouteDo); }

qint32 OSMData::ReCache(bool& SelfRun) {
  timerJobs_.checkFree(QStringLiteral("ReCache"));
  armJob(timerJobs_, routePlanner_->ReCacheJob(SelfRun), QStringLiteral("ReCache"));
  // The 0 says only that the job is armed; its outcome comes from the job's result list.
  return 0;
}

}  // namespace korvian::mapserver
