// A new client's CreateObject while a flood of 15 MiB calls is held in the server's connection
// (more than the 16 MiB it holds routed behind the call), on the probe server and on each real
// server activated from the build tree on a private bus: the median of 5 times, and how many of
// the 5 objects still answered their client once the flood was answered.

#include "bench_support.h"
#include "platform/dbus/remote_object.h"
#include "platform/dbus/testing/held_flood.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

using namespace korvian::dbus;

constexpr int kRuns = 5;
constexpr int kCeilingMs = 300000;

struct Server {
  const char* name;
  const char* service;
  const char* className;
  const char* interfaceName;
  const char* property;  // one that takes no text
};

constexpr Server kServers[] = {
    {"probe", "org.korvian.Probe", "Probe", "org.korvian.Probe.Probe", "Count"},
    {"geoloom", "org.korvian.Geoloom", "OSMData", "org.korvian.Geoloom.OSMData", "SystemMode"},
    {"mapquarry", "org.korvian.Mapquarry", "Garmin_IMG", "org.korvian.Mapquarry.Garmin_IMG",
     "FileReady"},
    {"fetchling", "org.korvian.Fetchling", "WebDownload", "org.korvian.Fetchling.WebDownload",
     "Target"},
};

void measure(const Server& server) {
  QTemporaryDir config;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("KORVIAN_CONFIG_HOME"), config.path());
  testing::PrivateSessionBus bus(environment);
  if (!bus.isRunning()) {
    std::fprintf(stderr, "no private bus: %s\n", qPrintable(bus.error()));
    return;
  }
  const QString service = QString::fromLatin1(server.service);
  const QString interfaceName = QString::fromLatin1(server.interfaceName);
  const RemoteObject flooder(bus.connect(QStringLiteral("flooder")), service,
                             QString::fromLatin1(server.className), interfaceName);
  if (!flooder.isValid()) {
    std::fprintf(stderr, "%s: %s\n", server.name, qPrintable(flooder.lastError()));
    return;
  }
  const testing::FloodTarget target{service, flooder.path(), interfaceName,
                                    QString::fromLatin1(server.property)};
  std::vector<double> times;
  int kept = 0;
  for (int run = 0; run < kRuns; ++run) {
    QDBusConnection newcomer = bus.connect(QStringLiteral("newcomer%1").arg(run));
    const testing::CreateUnderFlood created =
        testing::createUnderFlood(newcomer, bus.connect(QStringLiteral("flooder")), target,
                                  QString::fromLatin1(server.className), kCeilingMs);
    times.push_back(static_cast<double>(created.ms));
    testing::allAnswered(created.flood, kCeilingMs);
    const QString path =
        qvariant_cast<QDBusObjectPath>(created.reply.arguments().value(0)).path();
    const QDBusMessage got = testing::callObject(
        newcomer, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), {interfaceName, target.property}, kCeilingMs);
    if (got.type() == QDBusMessage::ReplyMessage) ++kept;
  }
  std::printf("create_held_kept_%s: %d of %d\n", server.name, kept, kRuns);
  std::printf("create_held_ms_%s: %.0f ms\n", server.name, korvian::bench::median(times));
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  for (const Server& server : kServers) measure(server);
  return 0;
}
