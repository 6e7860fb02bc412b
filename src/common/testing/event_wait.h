#pragma once

// Waiting in tests for something that happens through the event loop.

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace korvian::testing {

// Runs events until condition holds or timeoutMs has passed; true when it holds.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace korvian::testing
