#pragma once

// Waiting in tests for something that happens through the event loop.

#include "common/testing/suite_time.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace korvian::testing {

// Runs events until condition holds or timeoutMs has passed; true when it holds. By default the
// ceiling is the suite's for what comes at once (suite_time.h): a passing wait ends at once.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = eventWaitMs()) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace korvian::testing
