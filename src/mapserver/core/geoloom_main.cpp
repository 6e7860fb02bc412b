// geoloom: the map server. Started by D-Bus activation as org.korvian.Geoloom; one process
// serves every OSMData object and ends when its last object has gone and no job is pending.

#include "mapserver/core/geoloom_names.h"
#include "mapserver/core/osm_data.h"
#include "platform/dbus/server_host.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("geoloom"));

  korvian::dbus::ServerHost host(korvian::dbus::serverBus(),
                                 QString::fromLatin1(korvian::kGeoloomService));
  host.addClass(QStringLiteral("OSMData"), [] { return std::make_unique<korvian::mapserver::OSMData>(); });
  QObject::connect(&host, &korvian::dbus::ServerHost::idle, &host,
                   &korvian::dbus::ServerHost::retire);
  QObject::connect(&host, &korvian::dbus::ServerHost::retired, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  QObject::connect(&host, &korvian::dbus::ServerHost::busLost, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);

  QString error;
  if (!host.start(&error)) {
    qCritical("geoloom: %s", qPrintable(error));
    return 1;
  }
  return app.exec();
}
