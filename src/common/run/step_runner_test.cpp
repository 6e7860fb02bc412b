/*
 * Checks that a sequence survives failing steps, which number and description each kind of
 * exception leaves, and what the checkpoint lines show. Steps are lambdas that record their run or
 * throw; the last test adds a real DebugLog in a temporary folder and reads its file back.
 */
#include "common/run/step_runner.h"

#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvian {
namespace {

TEST(StepRunnerTest, GoesOnAfterAFailingStepAndKeepsTheErrorNumber) {
  StepRunner runner;
  QStringList done;
  EXPECT_TRUE(runner.run([&] { done << "1"; }));
  // The throw cuts the step short: "2" is noted, "never" is not.
  EXPECT_FALSE(runner.run([&] {
    done << "2";
    throw VbError(5, "Invalid procedure call or argument");
    done << "never";
  }));
  EXPECT_TRUE(runner.run([&] { done << "3"; }));
  EXPECT_EQ(done, (QStringList{"1", "2", "3"}));
  // Step 3 succeeded after the failure, yet the 5 stays until clearError.
  EXPECT_EQ(runner.lastError(), 5);
  EXPECT_EQ(runner.lastErrorDescription(), "Invalid procedure call or argument");
  runner.clearError();
  EXPECT_EQ(runner.lastError(), 0);
}

TEST(StepRunnerTest, TrapsStandardExceptionsWithNumbers) {
  StepRunner runner;
  EXPECT_FALSE(runner.run([] { throw std::runtime_error("broken"); }));
  // A runtime_error carries no number, so it gets the general one and its what() text as
  // description.
  EXPECT_EQ(runner.lastError(), 51);
  EXPECT_EQ(runner.lastErrorDescription(), "broken");
  EXPECT_FALSE(runner.run([] { throw std::bad_alloc(); }));
  EXPECT_EQ(runner.lastError(), 7);
}

TEST(StepRunnerTest, WritesCheckpointLinesOnlyInDebugMode) {
  QTemporaryDir dir;
  // The clock stands still, so one stamp fits every expected line.
  ManualClock clock(QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
  DebugLog log(dir.path(), clock);
  StepRunner runner(&log);
  runner.run(" / Code 1", [] {});
  EXPECT_FALSE(QFile::exists(dir.filePath("DebugLog.Txt")));

  log.setDebugModus(true);
  runner.run(" / Code 2", [] {});
  runner.run(" / Code 3", [] { throw VbError(91, "Object variable not set"); });
  // This step succeeds, but its line still shows the 91 left by the step before.
  runner.run(" / Code 4", [] {});
  QFile file(dir.filePath("DebugLog.Txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString stamp = DebugLog::timeStamp(clock.now());
  EXPECT_EQ(QString::fromUtf8(file.readAll()), stamp + " :Err: 0 / Code 2\n" + stamp +
                                                   " :Err: 91 / Code 3\n" + stamp +
                                                   " :Err: 91 / Code 4\n");
}

}  // namespace
}  // namespace korvian
