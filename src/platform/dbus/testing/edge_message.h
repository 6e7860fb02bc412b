#pragma once

// Calls whose whole message, as the sender's library writes it, takes a given number of bytes:
// for messages at the protocol's largest size (128 MiB), which the bus still takes from the
// sender but, with the sender's name added, delivers over that size to the receiver.

#include "common/testing/suite_time.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

namespace korvian::dbus::testing {

// The protocol's largest message (DBUS_MAXIMUM_MESSAGE_LENGTH).
inline constexpr qint64 kProtocolMaxMessageBytes = 128LL * 1024 * 1024;

// A call of member with two byte arrays (an array takes at most half the protocol's largest
// message) that fill the message to totalBytes.
QDBusMessage callOfTotalBytes(const QString& service, const QString& path,
                              const QString& interfaceName, const QString& member,
                              qint64 totalBytes);

// A call of member with one object path argument ("/ppp...") that fills the message to totalBytes.
QDBusMessage pathCallOfTotalBytes(const QString& service, const QString& path,
                                  const QString& interfaceName, const QString& member,
                                  qint64 totalBytes);

// How long a call at the protocol's edge may take to reach its receiver: the bus passes 128 MiB on
// in seconds, and took over a minute on a loaded machine with the sanitized build.
inline int edgeDeliveryCeilingMs() { return korvian::testing::ceilingMs(60000); }

// Sends a call that fills the message to the protocol's edge to the object at path of service,
// which the receiver's bus library takes for a broken stream, and waits until the bus answers it
// for the receiver (once delivered); false when no answer came within edgeDeliveryCeilingMs().
bool cutByEdgeCall(const QDBusConnection& sender, const QString& service, const QString& path);

// Sends a call at the protocol's edge from sender to the factory of service's server, which the
// server's bus library takes for a broken stream, and waits for its answer and until the server
// holds its name again on a new connection: empty when the same process took it back, else what
// went wrong.
QString cutOffAndBack(const QDBusConnection& sender, const QDBusConnection& observer, const QString& service,
                      int ceilingMs);

}  // namespace korvian::dbus::testing
