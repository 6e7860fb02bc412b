#pragma once

#include <QDBusMessage>
#include <QtGlobal>

namespace korvian::dbus {

// The largest message our servers and clients send or take. libdbus drops a connection that
// receives a message over 32 MiB, and stops reading one whose received messages exceed 63 MiB
// (a Qt connection starts again only as connection_limits.h has it): the limit stays well below
// both. A server's connection takes messages up to the protocol's largest, so that it refuses
// larger ones itself, and bounds what it holds (connection_limits.h).
inline constexpr qint64 kMaxMessageBytes = 16 * 1024 * 1024;

// The error a message over the limit is answered with.
QDBusMessage tooLargeReply(const QDBusMessage& message, qint64 bytes);

// About how many bytes the message's arguments take on the wire: exact for strings, byte arrays
// and numbers, their lists and maps; a structure counts its in-memory size.
qint64 estimatedSize(const QDBusMessage& message);

}  // namespace korvian::dbus
