#include "common/run/pause.h"

#include "common/testing/core_application.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace korvian {
namespace {

class PauseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::coreApplication(); }

  // Each pass of events counts a tick and moves the clock on by 10 ms.
  void tickEachPass(QTimer& timer, int& ticks) {
    QObject::connect(&timer, &QTimer::timeout, [this, &ticks] {
      ++ticks;
      clock_.advanceMs(10);
    });
    timer.start(0);
  }

  ManualClock clock_{QDateTime(QDate(2026, 1, 1), QTime(0, 0))};
};

TEST_F(PauseTest, WaitsOnTheClockWhileEventsRun) {
  int ticks = 0;
  QTimer timer;
  tickEachPass(timer, ticks);
  Pause(50, clock_);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(clock_.tickMs(), 50);
}

TEST_F(PauseTest, ZeroMakesOnePassOfEventProcessing) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  Pause(0, clock_);
  EXPECT_TRUE(ran);
}

// A wait that gives way ends at the first pass after its condition came true, and runs its
// whole time while the condition stays false.
TEST_F(PauseTest, AWaitThatGivesWayEndsOnceItsConditionHolds) {
  int ticks = 0;
  QTimer timer;
  tickEachPass(timer, ticks);
  Pause(1000, clock_, [&] { return ticks >= 3; });
  EXPECT_EQ(ticks, 3);
  Pause(50, clock_, [] { return false; });
  EXPECT_EQ(ticks, 8);
}

TEST_F(PauseTest, RealClockWaitsAtLeastTheTime) {
  const qint64 start = systemClock().tickMs();
  Pause(20);
  EXPECT_GE(systemClock().tickMs() - start, 20);
}

}  // namespace
}  // namespace korvian
