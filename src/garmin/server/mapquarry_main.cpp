// mapquarry: the Garmin map reader. Started by D-Bus activation as org.korvian.Mapquarry; ends
// once its last object has been released and its running job has returned.

#include "garmin/server/garmin_img.h"
#include "garmin/server/garmin_settings.h"
#include "platform/dbus/server_process.h"

namespace {

void addClasses(korvian::dbus::ServerHost& host) {
  using namespace korvian::garmin;
  host.addClass(QStringLiteral("Garmin_IMG"),
                [] { return std::make_unique<Garmin_IMG>(garminDatabasePassword()); });
}

}  // namespace

int main(int argc, char* argv[]) {
  return korvian::dbus::runServerProcess(argc, argv, QStringLiteral("mapquarry"),
                                         QStringLiteral(KORVIAN_MAPQUARRY_SERVICE), addClasses);
}
