// mapquarry: the Garmin map reader. Started by D-Bus activation as org.korvian.Mapquarry; ends
// once its last object has been released and its running job has returned.

#include "garmin/server/garmin_img.h"
#include "garmin/server/garmin_settings.h"
#include "platform/dbus/server_host.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("mapquarry"));

  korvian::dbus::ServerHost host(korvian::dbus::serverBus(), QStringLiteral(KORVIAN_MAPQUARRY_SERVICE));
  host.addClass(QStringLiteral("Garmin_IMG"), [] {
    return std::make_unique<korvian::garmin::Garmin_IMG>(korvian::garmin::garminDatabasePassword());
  });
  QObject::connect(&host, &korvian::dbus::ServerHost::idle, &host, &korvian::dbus::ServerHost::retire);
  QObject::connect(&host, &korvian::dbus::ServerHost::retired, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  QObject::connect(&host, &korvian::dbus::ServerHost::busLost, &app, &QCoreApplication::quit, Qt::QueuedConnection);

  QString error;
  if (!host.start(&error)) {
    qCritical("mapquarry: %s", qPrintable(error));
    return 1;
  }
  return app.exec();
}
