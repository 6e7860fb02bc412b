/*
 * Raises termination signals in the test process itself and expects each back through the event
 * loop as a received signal carrying its number.
 */
#include "platform/termination_signals.h"

#include "common/testing/core_application.h"

#include <QSignalSpy>

#include <csignal>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(TerminationSignalsTest, EachSignalArrivesOnTheEventLoop) {
  testing::coreApplication();
  // Must exist before raise: by default these signals end the process.
  TerminationSignals signals;
  QSignalSpy received(&signals, &TerminationSignals::received);
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
    ::raise(signalNumber);
    ASSERT_TRUE(received.wait(5000)) << signalNumber;
    EXPECT_EQ(received.takeFirst().at(0).toInt(), signalNumber);
  }
}

}  // namespace
}  // namespace korvian
