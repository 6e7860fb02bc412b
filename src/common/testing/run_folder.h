#pragma once

// Fixture folders belong to one ctest run: ctest runs a fixture's setup and cleanup through
// cmake/in_run_folder.sh, which puts the run's ctest process id after the folder's name, and the
// tests of the run name the same folder here. Two runs on one build so keep their own fixtures.

#include <QFile>
#include <QString>

#include <unistd.h>

namespace korvian::testing {

// The id of the ctest process that runs this test (the nearest ancestor of that name), 0 when
// the test was started some other way.
inline pid_t ctestRun() {
  for (pid_t pid = getppid(); pid > 1;) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return 0;
    if (comm.readAll().trimmed() == "ctest") return pid;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
    const QByteArray fields = stat.readAll();
    const QList<QByteArray> after = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
    pid = after.size() > 1 ? static_cast<pid_t>(after.at(1).toLong()) : 0;
  }
  return 0;
}

// The fixture folder base of this test run; base itself for a test started by hand.
inline QString runFolder(const QString& base) {
  const pid_t run = ctestRun();
  return run > 0 ? QStringLiteral("%1-%2").arg(base).arg(run) : base;
}

}  // namespace korvian::testing
