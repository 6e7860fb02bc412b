// The probe server of the D-Bus tests and benchmark, started by activation under the name it
// was built for (KORVIAN_PROBE_SERVICE). It ends like a real server: when its last object is
// gone, or when it loses the bus.

#include "platform/dbus/server_host.h"
#include "platform/dbus/testing/probe.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
  using namespace korvian::dbus;
  QCoreApplication app(argc, argv);
  testing::registerProbeTypes();
  ServerHost host(serverBus(), QStringLiteral(KORVIAN_PROBE_SERVICE));
  host.addClass(QStringLiteral("Probe"), [] {
    auto probe = std::make_unique<testing::Probe>();
    new testing::ProbeAdaptor(probe.get());
    return probe;
  });
  QObject::connect(&host, &ServerHost::idle, &host, &ServerHost::retire);
  QObject::connect(&host, &ServerHost::retired, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  QObject::connect(&host, &ServerHost::busLost, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  QString error;
  if (!host.start(&error)) {
    qCritical("probe server: %s", qPrintable(error));
    return 1;
  }
  const int result = app.exec();
  testing::logProbeMilestone(QStringLiteral("process ends"));
  return result;
}
