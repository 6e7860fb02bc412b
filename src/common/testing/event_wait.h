#pragma once

// Waiting in tests for something that happens through the event loop.

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace korvian::testing {

// How long a test waits for what should come soon. Generous: a loaded build machine can hold
// back a child process or an X server for seconds, and a passing wait ends at once.
constexpr int kEventWaitMs = 30000;

// Runs events until condition holds or timeoutMs has passed; true when it holds.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kEventWaitMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace korvian::testing
