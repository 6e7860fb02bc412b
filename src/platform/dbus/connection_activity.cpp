#include "platform/dbus/connection_activity.h"

#include <QDir>
#include <QFile>

#include <sys/ioctl.h>

// libdbus, which Qt D-Bus runs on; its headers are not needed for this call.
extern "C" {
struct DBusConnection;
unsigned int dbus_connection_get_socket(DBusConnection* connection, int* fd);
}

namespace korvian::dbus {

namespace {

// The name Qt gives the thread that runs every D-Bus connection of the process.
constexpr char kBusThreadName[] = "QDBusConnection";

qint64 unreadBytes(const QDBusConnection& bus) {
  auto* connection = static_cast<DBusConnection*>(bus.internalPointer());
  int socket = -1;
  if (connection == nullptr || dbus_connection_get_socket(connection, &socket) == 0) return -1;
  int bytes = 0;
  if (::ioctl(socket, FIONREAD, &bytes) != 0) return -1;
  return bytes;
}

QByteArray firstLine(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readLine().trimmed();
}

// The first figure of the thread's schedstat: its time on a processor in ns.
qint64 busThreadCpuNs() {
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (firstLine(tasks.filePath(task + QStringLiteral("/comm"))) != kBusThreadName) continue;
    bool ok = false;
    const qint64 ns =
        firstLine(tasks.filePath(task + QStringLiteral("/schedstat"))).split(' ').value(0).toLongLong(&ok);
    return ok ? ns : -1;
  }
  return -1;
}

}  // namespace

ConnectionActivity connectionActivity(const QDBusConnection& bus) {
  return {unreadBytes(bus), busThreadCpuNs()};
}

}  // namespace korvian::dbus
