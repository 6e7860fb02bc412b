/*
 * Runs SlicedJob on a real event loop, once to its end and once cancelled while steps are still
 * left to do.
 */
#include "platform/dbus/sliced_job.h"

#include "common/testing/event_wait.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvian::dbus {
namespace {

using korvian::testing::waitUntil;

TEST(SlicedJob, RunsItsStepsInSlicesThatLeaveTheLoopToOthersAndFinishesOnce) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  constexpr int kSteps = 200;  // 2 ms each: several slices
  int steps = 0;
  int finished = 0;
  int ticksBetween = 0;
  SlicedJob job(
      [&] {
        QThread::msleep(2);
        return ++steps == kSteps;
      },
      [&] { ++finished; });
  QTimer other;
  QObject::connect(&other, &QTimer::timeout, [&] {
    if (job.isRunning()) ++ticksBetween;
  });
  other.start(1);
  job.start();
  ASSERT_TRUE(waitUntil([&] { return finished > 0; }));
  EXPECT_EQ(steps, kSteps);
  EXPECT_FALSE(job.isRunning());
  // With sleeps of at least 2 ms a slice holds at most 13 steps (begun at 0 to 24 ms), so 200
  // steps need 16 slices or more, which leaves the 1 ms timer many turns.
  EXPECT_GT(ticksBetween, 1);
  // Nothing runs after the end.
  QCoreApplication::processEvents();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(steps, kSteps);
}

TEST(SlicedJob, ACancelledJobTakesNoFurtherStep) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  int steps = 0;
  bool finished = false;
  SlicedJob job(
      [&] {
        ++steps;
        QThread::msleep(1);
        return false;  // a job without end
      },
      [&] { finished = true; });
  job.start();
  ASSERT_TRUE(waitUntil([&] { return steps > 0; }));
  job.cancel();
  // One slice may run many steps before waitUntil sees the condition, so the count is taken after
  // cancel() rather than assumed to be one.
  const int stepsAtCancel = steps;
  QCoreApplication::processEvents();
  EXPECT_EQ(steps, stepsAtCancel);
  EXPECT_FALSE(finished);
}

}  // namespace
}  // namespace korvian::dbus
