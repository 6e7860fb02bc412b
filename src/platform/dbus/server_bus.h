#pragma once

#include <QDBusConnection>

namespace korvian::dbus {

// The bus a server answers on: the bus that activated it, else the session bus. After
// connectServerBusAgain() the new connection, so that whatever sends through the server's bus
// (a desktop notice) takes the connection the server answers on.
QDBusConnection serverBus();

// A new connection to the bus of serverBus(), for a server whose connection the bus library
// closed; serverBus() answers it from now on and the closed one is let go. Not connected when
// the bus is gone.
QDBusConnection connectServerBusAgain();

}  // namespace korvian::dbus
