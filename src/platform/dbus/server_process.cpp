#include "platform/dbus/server_process.h"

#include <QCoreApplication>

namespace korvian::dbus {

int runServerProcess(int argc, char* argv[], const QString& processName, const QString& service,
                     const std::function<void(ServerHost&)>& addClasses) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(processName);

  ServerHost host(serverBus(), service);
  addClasses(host);
  QObject::connect(&host, &ServerHost::idle, &host, &ServerHost::retire);
  QObject::connect(&host, &ServerHost::retired, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  QObject::connect(&host, &ServerHost::busLost, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);

  QString error;
  if (!host.start(&error)) {
    qCritical("%s: %s", qPrintable(processName), qPrintable(error));
    return 1;
  }
  return app.exec();
}

}  // namespace korvian::dbus
