#pragma once

#include "platform/dbus/message_size.h"

#include <QDBusConnection>

namespace korvian::dbus {

// libdbus stops reading a connection once the messages it received and that are still held
// reach its received-size limit (63 MiB by default). It starts again when they are let go, but
// Qt's D-Bus layer only hears of that on its own thread: a message let go on another thread
// leaves the connection deaf until resumeReading().

// Lifts that limit and takes messages up to the protocol's largest, so that every message the bus
// delivers is read and answered. For korvian, whose connection any local process can send to.
void readEveryMessage(const QDBusConnection& bus);

// What a server's connection holds at most of messages read and not yet let go, beside the one
// that reached it: one message of the largest size a server takes, so that peak memory stays
// near a few times this whatever one client sends at once.
inline constexpr long kHeldMessageBytes = kMaxMessageBytes;

// For servers: takes messages up to the protocol's largest (libdbus drops a connection that
// receives a larger one than it takes; the server refuses one over kMaxMessageBytes itself,
// message_size.h), but reads no further while the messages held reach kHeldMessageBytes, so that
// a flood stays with the bus until the server has answered what it holds, and the bus delivers
// every client's calls in turn. A call whose reply is delayed counts as held until it is answered.
// A large message let go on the server's own thread is followed by resumeReading(), and the
// host's bus check calls it for any other.
void boundHeldMessages(const QDBusConnection& bus);

// Makes Qt's D-Bus thread watch the connection's socket again if libdbus means to read it:
// for after a held message was let go on another thread.
void resumeReading(const QDBusConnection& bus);

// Sets the received-size limit alone: for tests of a connection that stops reading.
void limitReceivedBytes(const QDBusConnection& bus, long bytes);

}  // namespace korvian::dbus
