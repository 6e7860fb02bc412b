// geoloom: the map server. Started by D-Bus activation as org.korvian.Geoloom; one process
// serves every OSMData object and ends when its last object has gone and no job is pending.

#include "mapserver/cache/display_cache.h"
#include "mapserver/core/client/geoloom_names.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/import/import_run.h"
#include "mapserver/routing/route_planner.h"
#include "platform/dbus/server_process.h"

namespace {

void addClasses(korvian::dbus::ServerHost& host) {
  host.addClass(QStringLiteral("OSMData"),
                [] { return std::make_unique<korvian::mapserver::OSMData>(); });
}

}  // namespace

int main(int argc, char* argv[]) {
  korvian::mapserver::OSMData::setImportJobFactory(&korvian::mapserver::makeImportRun);
  korvian::mapserver::OSMData::setDisplayCacheFactory(&korvian::mapserver::DisplayCache::make);
  korvian::mapserver::OSMData::setRoutePlannerFactory(&korvian::mapserver::routing::RoutePlanner::make);
  korvian::registerRouteResult();
  return korvian::dbus::runServerProcess(argc, argv, QStringLiteral("geoloom"),
                                         QString::fromLatin1(korvian::kGeoloomService), addClasses);
}
