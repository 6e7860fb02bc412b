#include "platform/dbus/server_bus.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>

namespace korvian::dbus {

namespace {

constexpr char kStarterConnectionName[] = "korvian-activation-bus";
constexpr char kAgainConnectionName[] = "korvian-server-bus-%1";

QMutex currentMutex;
// The name of our own connection serverBus() answers; empty for Qt's shared session bus.
QString currentName;
int connectionsAgain = 0;

bool activated() { return qEnvironmentVariableIsSet("DBUS_STARTER_ADDRESS"); }

QDBusConnection connectionNamed(const QString& name) {
  if (name.isEmpty()) return QDBusConnection::sessionBus();
  return QDBusConnection::connectToBus(
      activated() ? QDBusConnection::ActivationBus : QDBusConnection::SessionBus, name);
}

}  // namespace

QDBusConnection serverBus() {
  const QMutexLocker lock(&currentMutex);
  if (currentName.isEmpty() && activated()) {
    currentName = QString::fromLatin1(kStarterConnectionName);
  }
  return connectionNamed(currentName);
}

QDBusConnection connectServerBusAgain() {
  const QMutexLocker lock(&currentMutex);
  const QString closed = currentName;
  currentName = QString::fromLatin1(kAgainConnectionName).arg(++connectionsAgain);
  // Copies of the closed connection (a delayed reply that still waits for its job) keep it
  // until they go.
  if (!closed.isEmpty()) QDBusConnection::disconnectFromBus(closed);
  return connectionNamed(currentName);
}

}  // namespace korvian::dbus
