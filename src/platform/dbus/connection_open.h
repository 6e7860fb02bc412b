#pragma once

#include <QDBusConnection>

namespace korvian::dbus {

// Whether the connection's transport is still open, as libdbus sees it now. Qt learns of a
// closing only once the bus library's Disconnected message has been dispatched, so a message
// sent in between is lost although isConnected() still holds.
bool transportOpen(const QDBusConnection& bus);

}  // namespace korvian::dbus
