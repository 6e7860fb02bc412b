#include "platform/dbus/connection_limits.h"

#include <climits>

// libdbus, which Qt D-Bus runs on; its headers are not needed for these two calls.
extern "C" {
struct DBusConnection;
void dbus_connection_set_max_message_size(DBusConnection* connection, long size);
void dbus_connection_set_max_received_size(DBusConnection* connection, long size);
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

void limitReceivedBytes(const QDBusConnection& bus, long bytes) {
  if (DBusConnection* connection = connectionOf(bus)) {
    dbus_connection_set_max_received_size(connection, bytes);
  }
}

}  // namespace korvian::dbus
