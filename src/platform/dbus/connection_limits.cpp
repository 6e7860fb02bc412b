#include "platform/dbus/connection_limits.h"

#include <QDBusConnectionInterface>
#include <QMetaObject>
#include <QSocketNotifier>

#include <climits>

// libdbus, which Qt D-Bus runs on; its headers are not needed for these calls.
extern "C" {
struct DBusConnection;
void dbus_connection_set_max_message_size(DBusConnection* connection, long size);
void dbus_connection_set_max_received_size(DBusConnection* connection, long size);
unsigned int dbus_connection_get_socket(DBusConnection* connection, int* fd);
}

namespace korvian::dbus {

namespace {

// DBUS_MAXIMUM_MESSAGE_LENGTH: the bus delivers nothing larger.
constexpr long kProtocolMaxMessageBytes = 128L * 1024 * 1024;

DBusConnection* connectionOf(const QDBusConnection& bus) {
  return static_cast<DBusConnection*>(bus.internalPointer());
}

}  // namespace

void readEveryMessage(const QDBusConnection& bus) {
  DBusConnection* connection = connectionOf(bus);
  if (connection == nullptr) return;
  dbus_connection_set_max_message_size(connection, kProtocolMaxMessageBytes);
  dbus_connection_set_max_received_size(connection, LONG_MAX);
}

void boundHeldMessages(const QDBusConnection& bus) {
  DBusConnection* connection = connectionOf(bus);
  if (connection == nullptr) return;
  dbus_connection_set_max_message_size(connection, kProtocolMaxMessageBytes);
  dbus_connection_set_max_received_size(connection, kHeldMessageBytes);
}

void resumeReading(const QDBusConnection& bus) {
  DBusConnection* connection = connectionOf(bus);
  int socket = -1;
  if (connection == nullptr || dbus_connection_get_socket(connection, &socket) == 0) return;
  // Qt's object of the connection lives on its D-Bus thread and owns the bus interface and the
  // socket's notifiers. libdbus switching reading back on from another thread leaves the read
  // notifier marked enabled but no longer watched: switched off and on again on its own thread,
  // it is watched again. A notifier that libdbus switched off stays off.
  QObject* busInterface = bus.interface();
  QObject* connectionObject = busInterface != nullptr ? busInterface->parent() : nullptr;
  if (connectionObject == nullptr) return;
  QMetaObject::invokeMethod(
      connectionObject,
      [connectionObject, socket] {
        const auto notifiers =
            connectionObject->findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly);
        for (QSocketNotifier* notifier : notifiers) {
          if (notifier->type() != QSocketNotifier::Read || notifier->socket() != socket ||
              !notifier->isEnabled()) {
            continue;
          }
          notifier->setEnabled(false);
          notifier->setEnabled(true);
        }
      },
      Qt::QueuedConnection);
}

void limitReceivedBytes(const QDBusConnection& bus, long bytes) {
  if (DBusConnection* connection = connectionOf(bus)) {
    dbus_connection_set_max_received_size(connection, bytes);
  }
}

}  // namespace korvian::dbus
