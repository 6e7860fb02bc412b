/*
 * Reads a process's memory figures from /proc and prepares an environment in which
 * AddressSanitizer holds back no freed memory.
 */
#include "platform/dbus/testing/process_memory.h"

#include <QFile>
#include <QList>
#include <QString>

namespace korvian::dbus::testing {

qint64 memoryFigure(uint pid, const QByteArray& field) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) {
      // The system counts in kB: "VmRSS:   2048 kB" becomes "2048", then 2097152 bytes.
      return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
  }
  // Also reached when the process is there but its status has no such line.
  return -1;
}

QProcessEnvironment givingMemoryBack(QProcessEnvironment environment) {
  const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
  // Appended last, since a later sanitizer option overrides an earlier one of the same name.
  environment.insert(QStringLiteral("ASAN_OPTIONS"),
                     options + (options.isEmpty() ? "" : ":") +
                         QStringLiteral("quarantine_size_mb=0:thread_local_quarantine_size_kb=0"));
  return environment;
}

}  // namespace korvian::dbus::testing
