// The probe server of the D-Bus tests and benchmark, started by activation under the name it
// was built for (KORVIAN_PROBE_SERVICE). It ends like a real server: when its last object is
// gone, or when it loses the bus.

#include "platform/dbus/connection_limits.h"
#include "platform/dbus/server_bus.h"
#include "platform/dbus/server_process.h"
#include "platform/dbus/testing/probe.h"

namespace {

void addClasses(korvian::dbus::ServerHost& host) {
  bool set = false;
  const int busTimeoutMs =
      qEnvironmentVariableIntValue(korvian::dbus::testing::kProbeBusTimeoutVariable, &set);
  if (set && busTimeoutMs > 0) host.setBusProbeTimeoutMs(busTimeoutMs);
  host.setConnectAgain([] {
    korvian::dbus::testing::holdBetweenConnections();
    return korvian::dbus::connectServerBusAgain();
  });
  host.addClass(QStringLiteral("Probe"), [] {
    const int receivedLimit =
        qEnvironmentVariableIntValue(korvian::dbus::testing::kProbeReceivedLimitVariable);
    if (receivedLimit > 0) korvian::dbus::limitReceivedBytes(korvian::dbus::serverBus(), receivedLimit);
    auto probe = std::make_unique<korvian::dbus::testing::Probe>();
    new korvian::dbus::testing::ProbeAdaptor(probe.get());
    return probe;
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace korvian::dbus;
  testing::registerProbeTypes();
  const int result = runServerProcess(argc, argv, QStringLiteral("probe server"),
                                      QStringLiteral(KORVIAN_PROBE_SERVICE), addClasses);
  testing::logProbeMilestone(QStringLiteral("process ends"));
  return result;
}
