#pragma once

// Helper processes that tests start: servers that announce themselves with a first line.

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>

namespace korvian::testing {

// Waits until the process has printed a whole line, has ended or timeoutMs has passed; true
// when a line is ready to read.
inline bool waitForLine(QProcess& process, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!process.canReadLine() && process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
  return process.canReadLine();
}

// Asks a running process to end and kills it when it has not ended within timeoutMs.
inline void stopProcess(QProcess& process, int timeoutMs) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished(timeoutMs);
  }
}

}  // namespace korvian::testing
