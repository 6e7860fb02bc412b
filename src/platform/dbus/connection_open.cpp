#include "platform/dbus/connection_open.h"

// libdbus, which Qt D-Bus runs on; its headers are not needed for this call.
extern "C" {
struct DBusConnection;
unsigned int dbus_connection_get_is_connected(DBusConnection* connection);
}

namespace korvian::dbus {

bool transportOpen(const QDBusConnection& bus) {
  auto* connection = static_cast<DBusConnection*>(bus.internalPointer());
  return bus.isConnected() && connection != nullptr &&
         dbus_connection_get_is_connected(connection) != 0;
}

}  // namespace korvian::dbus
