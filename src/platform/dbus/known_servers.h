#pragma once

#include <QDBusConnection>
#include <QString>

namespace korvian::dbus {

// The server process that last made an object for this process, by connection and well-known
// name. A server whose connection the bus library closed has no well-known name until it has
// connected again: a creation that finds the name without an owner waits for that process to take
// it back instead of having the bus start a second server.
struct KnownServer {
  QString owner;  // its unique name then
  qint64 processId = 0;
};

void rememberServer(const QDBusConnection& bus, const QString& serviceName, const KnownServer& server);
// None (process 0) when no server of that name made an object for this process on that connection.
KnownServer knownServer(const QDBusConnection& bus, const QString& serviceName);

}  // namespace korvian::dbus
