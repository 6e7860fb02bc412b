// A test program near the ceiling ctest gives it (KORVIAN_TEST_CEILING_S) names the test that
// was running and ends, before ctest's own kill at the ceiling, which names none. Shown on this
// program run again with a disabled helper test.

#include "common/testing/suite_time.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

namespace korvian {
namespace {

struct CeilingRun {
  bool ended = false;  // by itself, within the wait's own ceiling
  QProcess::ExitStatus status = QProcess::NormalExit;
  int exitCode = -1;
  QString output;
};

CeilingRun runWithCeiling(const QString& helperTest, const QString& ceilingS) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("KORVIAN_TEST_CEILING_S"), ceilingS);
  QProcess self;
  self.setProcessEnvironment(environment);
  self.setProcessChannelMode(QProcess::MergedChannels);
  self.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
             {QStringLiteral("--gtest_filter=TestProgramCeilingHelpers.DISABLED_") + helperTest,
              QStringLiteral("--gtest_also_run_disabled_tests")});
  CeilingRun run;
  run.ended = self.waitForFinished(testing::eventWaitMs());
  if (!run.ended) {
    self.kill();
    self.waitForFinished();
  }
  run.status = self.exitStatus();
  run.exitCode = self.exitCode();
  run.output = QString::fromLocal8Bit(self.readAll());
  return run;
}

// Runs for ten minutes unless the program is ended.
TEST(TestProgramCeilingHelpers, DISABLED_Hangs) {
  const QDeadlineTimer tenMinutes(10 * 60 * 1000);
  while (!tenMinutes.hasExpired()) QThread::msleep(50);
}

TEST(TestProgramCeilingHelpers, DISABLED_Passes) { SUCCEED(); }

TEST(TestProgramCeiling, AHangNearTheCeilingNamesTheRunningTestAndEndsTheProgram) {
  const CeilingRun hung = runWithCeiling(QStringLiteral("Hangs"), QStringLiteral("5"));
  ASSERT_TRUE(hung.ended) << hung.output.toStdString();
  EXPECT_EQ(hung.status, QProcess::CrashExit) << hung.output.toStdString();
  EXPECT_TRUE(hung.output.contains(QStringLiteral("[  HUNG  ] TestProgramCeilingHelpers.DISABLED_Hangs has run for ")))
      << hung.output.toStdString();
  EXPECT_TRUE(hung.output.contains(QStringLiteral("; the test program ends itself before its ceiling of 5 s")))
      << hung.output.toStdString();
}

TEST(TestProgramCeiling, AProgramThatEndsInTimeIsLeftAsItEnds) {
  const CeilingRun passed = runWithCeiling(QStringLiteral("Passes"), QStringLiteral("600"));
  ASSERT_TRUE(passed.ended) << passed.output.toStdString();
  EXPECT_EQ(passed.status, QProcess::NormalExit);
  EXPECT_EQ(passed.exitCode, 0) << passed.output.toStdString();
  EXPECT_FALSE(passed.output.contains(QStringLiteral("HUNG"))) << passed.output.toStdString();
}

}  // namespace
}  // namespace korvian
