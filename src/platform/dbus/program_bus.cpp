#include "platform/dbus/program_bus.h"

#include "platform/dbus/connection_limits.h"

#include <QCoreApplication>

#include <utility>

namespace korvian::dbus {

namespace {

QString connectionName(int number) {
  return QStringLiteral("korvian-session-%1-%2").arg(QCoreApplication::applicationPid()).arg(number);
}

// libdbus reads the session bus's address from the environment once per process: the address
// is passed on as it stands now.
QDBusConnection connectSessionBus(const QString& name) {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (address.isEmpty()) return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
  return QDBusConnection::connectToBus(address, name);
}

}  // namespace

ProgramBus::ProgramBus(QDBusConnection first, QObject* parent)
    : QObject(parent), connection_(std::move(first)) {
  if (!connection_.isConnected()) return;
  readEveryMessage(connection_);
  checkTimer_.setInterval(kCheckIntervalMs);
  connect(&checkTimer_, &QTimer::timeout, this, &ProgramBus::check);
  checkTimer_.start();
}

ProgramBus::~ProgramBus() {
  // Copies still held elsewhere keep the connection until they go.
  if (!ownName_.isEmpty()) QDBusConnection::disconnectFromBus(ownName_);
}

QDBusConnection ProgramBus::connectSession() {
  return connectSessionBus(connectionName(0));
}

void ProgramBus::check() {
  if (connection_.isConnected()) return;
  const QString name = connectionName(replacements_ + 1);
  QDBusConnection next = connectSessionBus(name);
  if (!next.isConnected()) {
    // The bus itself is gone (or not yet back): the next look tries again.
    QDBusConnection::disconnectFromBus(name);
    return;
  }
  readEveryMessage(next);
  // The closed connection stays until the users have moved.
  const QDBusConnection closed = std::exchange(connection_, std::move(next));
  const QString closedName = std::exchange(ownName_, name);
  ++replacements_;
  emit replaced(connection_);
  if (!closedName.isEmpty()) QDBusConnection::disconnectFromBus(closedName);
}

}  // namespace korvian::dbus
