/*
 * Drives a JobTimer by calling tick() directly, with no event loop running, so each test decides
 * when a slice runs. A small recorder serves as the ended handler and keeps the last reply values
 * and the last error text, which the tests compare after a tick.
 */
#include "mapserver/core/jobs/job_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace korvian::mapserver {
namespace {

struct JobTimerEnds {
  int ticks = 0;
  std::optional<QList<QVariant>> values;
  QString error;
  // The handler captures this, so the recorder has to outlive the timer's ticks; the tests declare
  // it before the timer.
  JobTimer::EndedHandler handler() {
    return [this](const std::optional<QList<QVariant>>& ended, const VbError* failure) {
      ++ticks;
      if (ended) values = ended;
      if (failure) error = failure->description();
    };
  }
};

TEST(JobTimerTest, RunsSlicesUntilTheStepSaysDoneThenFinishesOnce) {
  JobTimerEnds ends;
  JobTimer timer(750, ends.handler());
  int steps = 0;
  int finishes = 0;
  // Each step sleeps for at least 10 ms, a whole kSliceMs, so one tick cannot get through all
  // eight steps.
  const auto slowStep = [&steps] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ++steps == 8;
  };
  timer.arm({slowStep, [&] {
               ++finishes;
               return QList<QVariant>{steps};
             }},
            std::nullopt, QStringLiteral("Count"));
  EXPECT_EQ(timer.timer().interval(), 750);
  timer.tick();
  EXPECT_LT(steps, 8);  // a slice ends after kSliceMs
  EXPECT_TRUE(timer.hasJob());
  EXPECT_EQ(timer.timer().interval(), 0);  // the next slice follows at once
  while (timer.hasJob()) timer.tick();
  EXPECT_EQ(finishes, 1);
  ASSERT_TRUE(ends.values);
  EXPECT_EQ(*ends.values, QList<QVariant>{8});
  EXPECT_EQ(timer.timer().interval(), 750);
  EXPECT_FALSE(timer.isActive());
}

TEST(JobTimerTest, AThrowingStepEndsTheJobWithItsErrorAndDropsItsState) {
  JobTimerEnds ends;
  JobTimer timer(0, ends.handler());
  auto state = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = state;
  timer.arm({[state]() -> bool { throw VbError(3044, QStringLiteral("not a valid path")); },
             [] { return QList<QVariant>{1}; }},
            std::nullopt, QStringLiteral("Broken"));
  // Leaves the job's capture as the only owner, so watch expires when the job's functions are
  // destroyed.
  state.reset();
  // The refusal must leave the first job armed, since the tick below still has to run it.
  EXPECT_THROW(timer.arm({}, std::nullopt, QStringLiteral("Second")), VbError);
  timer.tick();
  EXPECT_FALSE(timer.hasJob());
  // The finish would have given 1; no values means that it was skipped after the throw.
  EXPECT_FALSE(ends.values);
  EXPECT_EQ(ends.error, QStringLiteral("not a valid path"));
  EXPECT_TRUE(watch.expired());
}

TEST(JobTimerTest, AFinishMayArmTheNextJob) {
  JobTimerEnds ends;
  JobTimer timer(0, ends.handler());
  const MapJob second{[] { return true; }, [] { return QList<QVariant>{2}; }};
  timer.arm({[] { return true; },
             [&] {
               // This works only if the first job has given up its place before its finish runs;
               // otherwise arm would refuse the second job.
               timer.arm(second, std::nullopt, QStringLiteral("Second"));
               return QList<QVariant>{1};
             }},
            std::nullopt, QStringLiteral("First"));
  timer.tick();
  // Still the first job's reply: the second was armed during this tick but not run by it.
  EXPECT_EQ(*ends.values, QList<QVariant>{1});
  EXPECT_TRUE(timer.hasJob());
  timer.tick();
  EXPECT_EQ(*ends.values, QList<QVariant>{2});
}

}  // namespace
}  // namespace korvian::mapserver
