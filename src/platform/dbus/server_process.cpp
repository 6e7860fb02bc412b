#include "platform/dbus/server_process.h"

#include <QCoreApplication>

#include <malloc.h>

namespace korvian::dbus {

namespace {

// Buffers of this size and more (a large message, its decoded text) are mapped for themselves
// and go back to the system when freed. Left to itself the C library raises the threshold to the
// size of the first such buffer freed, and every later large message then stays in the heap.
constexpr int kOwnMappingBytes = 1024 * 1024;

}  // namespace

int runServerProcess(int argc, char* argv[], const QString& processName, const QString& service,
                     const std::function<void(ServerHost&)>& addClasses) {
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(processName);

  ServerHost host(serverBus(), service);
  host.setConnectAgain(&connectServerBusAgain);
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
