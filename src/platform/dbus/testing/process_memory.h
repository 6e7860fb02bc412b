#pragma once

// The memory of a server process as the system counts it, for tests that check what a server
// gives back.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QtGlobal>

namespace korvian::dbus::testing {

// A figure of /proc/<pid>/status in bytes: "VmRSS:" (resident now) or "VmHWM:" (its peak); -1
// when the process is not there.
qint64 memoryFigure(uint pid, const QByteArray& field);
inline qint64 residentBytes(uint pid) { return memoryFigure(pid, "VmRSS:"); }

// The environment with the options under which a server built with AddressSanitizer gives freed
// memory back as a plain one does, instead of keeping it in its quarantine.
QProcessEnvironment givingMemoryBack(QProcessEnvironment environment);

}  // namespace korvian::dbus::testing
