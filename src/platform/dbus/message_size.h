#pragma once

#include <QDBusMessage>
#include <QtGlobal>

namespace korvian::dbus {

// The largest message the bus carries (libdbus refuses longer ones, and a daemon drops the
// connection that sends one).
inline constexpr qint64 kMaxMessageBytes = 128 * 1024 * 1024;

// About how many bytes the message's arguments take on the wire: exact for strings, byte arrays
// and numbers, their lists and maps; a structure counts its in-memory size.
qint64 estimatedSize(const QDBusMessage& message);

}  // namespace korvian::dbus
