/*
 * Raises real signals in the test process and checks that each comes back through the event loop
 * with its own number.
 */
#include "platform/session/termination_signals.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"

#include <csignal>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(TerminationSignalsTest, EachSignalArrivesOnTheEventLoop) {
  testing::coreApplication();
  TerminationSignals watcher;
  QList<int> received;
  QObject::connect(&watcher, &TerminationSignals::received,
                   [&](int signalNumber) { received.append(signalNumber); });
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
    ::raise(signalNumber);
    // The handler has only filled the pipe so far; the list stays empty until the notifier fires.
    ASSERT_TRUE(testing::waitUntil([&] { return !received.isEmpty(); })) << signalNumber;
    EXPECT_EQ(received.takeFirst(), signalNumber);
  }
}

}  // namespace
}  // namespace korvian
