#pragma once

#include <QDBusConnection>

namespace korvian::dbus {

// libdbus stops reading a connection once the messages it received and that are still held
// reach its received-size limit (63 MiB by default), and a Qt connection never starts reading
// again. Lifts that limit and takes messages up to the protocol's largest, so that every message
// the bus delivers is read and answered (a server refuses what is too large with its own check,
// message_size.h) while every other client is still served. For servers and korvian, whose
// connections any local process can send to.
void readEveryMessage(const QDBusConnection& bus);

// Sets the received-size limit alone: for tests of a connection that stops reading.
void limitReceivedBytes(const QDBusConnection& bus, long bytes);

}  // namespace korvian::dbus
