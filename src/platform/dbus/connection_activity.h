#pragma once

#include <QDBusConnection>
#include <QtGlobal>

namespace korvian::dbus {

// What a connection is doing, for telling a busy connection from one that no longer reads: the
// bytes that have reached its socket and that it has not read yet (-1 when it has no socket),
// and the processor time of Qt's D-Bus thread, which reads, decodes and sends every message of
// the process (-1 when that thread is not found).
struct ConnectionActivity {
  qint64 unreadBytes = -1;
  qint64 busThreadCpuNs = -1;
};

ConnectionActivity connectionActivity(const QDBusConnection& bus);

}  // namespace korvian::dbus
