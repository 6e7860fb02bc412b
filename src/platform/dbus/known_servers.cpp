/*
 * Keeps one server record for each pair of connection name and service name until the process
 * ends; a later record replaces the earlier one. Both functions reach the map under its mutex, so
 * calls from different threads do not race.
 */
#include "platform/dbus/known_servers.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <utility>

namespace korvian::dbus {

namespace {

struct Servers {
  QMutex mutex;
  std::map<std::pair<QString, QString>, KnownServer> byName;
};

Servers& servers() {
  static Servers known;
  return known;
}

}  // namespace

void rememberServer(const QDBusConnection& bus, const QString& serviceName, const KnownServer& server) {
  Servers& known = servers();
  const QMutexLocker lock(&known.mutex);
  known.byName[{bus.name(), serviceName}] = server;
}

KnownServer knownServer(const QDBusConnection& bus, const QString& serviceName) {
  Servers& known = servers();
  const QMutexLocker lock(&known.mutex);
  const auto found = known.byName.find({bus.name(), serviceName});
  // The copy is made before the lock is released.
  return found == known.byName.end() ? KnownServer() : found->second;
}

}  // namespace korvian::dbus
