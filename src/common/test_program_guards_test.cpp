// The guards of every test program's main, shown on this program run again with some of the
// disabled helper tests below: a skip fails under KORVIAN_REQUIRE_TOOLS=1, a skip beside a failure
// ends the program as failed (ctest reads a skip only from kSkippedExitCode), and a sanitizer
// report of a process the test started fails the test.

#include "common/testing/skipped_exit_code.h"
#include "common/testing/suite_time.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace korvian {
namespace {

struct GuardedRun {
  int exitCode = -1;
  QString output;
  std::string quoted() const { return output.toStdString(); }
};

// Runs the helper tests named (without their suite and prefix) in one process.
GuardedRun runHelperTests(const QStringList& tests, bool requireTools) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("KORVIAN_REQUIRE_TOOLS"));
  if (requireTools) environment.insert(QStringLiteral("KORVIAN_REQUIRE_TOOLS"), QStringLiteral("1"));
  QProcess self;
  self.setProcessEnvironment(environment);
  self.setProcessChannelMode(QProcess::MergedChannels);
  QStringList filter;
  for (const QString& test : tests) filter << QStringLiteral("TestProgramGuardHelpers.DISABLED_") + test;
  self.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
             {QStringLiteral("--gtest_filter=") + filter.join(u':'), QStringLiteral("--gtest_also_run_disabled_tests")});
  if (!self.waitForFinished(testing::eventWaitMs())) return {};
  return {self.exitStatus() == QProcess::NormalExit ? self.exitCode() : -1, QString::fromLocal8Bit(self.readAll())};
}

// A child writing to the report folder the way a sanitized process does (log_path=<path>).
void childWrites(const char* text) {
  QProcess child;
  child.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                     QStringLiteral("p=${ASAN_OPTIONS##*log_path=}; printf '%s\\n' \"$1\" > \"${p%%:*}.$$\""),
                                     QStringLiteral("sh"), QString::fromLatin1(text)});
  ASSERT_TRUE(child.waitForFinished(testing::eventWaitMs()));
  ASSERT_EQ(child.exitCode(), 0);
}

TEST(TestProgramGuardHelpers, DISABLED_SkipsForAMissingTool) { GTEST_SKIP() << "frobnicator is not installed"; }

TEST(TestProgramGuardHelpers, DISABLED_Fails) { ADD_FAILURE() << "a fault of our own"; }

TEST(TestProgramGuardHelpers, DISABLED_ChildReportsAFault) {
  childWrites("==4711==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010");
}

TEST(TestProgramGuardHelpers, DISABLED_ChildWarnsOnly) {
  childWrites("==4711==WARNING: AddressSanitizer failed to allocate 0x100000 bytes");
}

TEST(TestProgramGuards, ASkipFailsWithItsReasonOnlyWhereToolsAreRequired) {
  const GuardedRun relaxed = runHelperTests({QStringLiteral("SkipsForAMissingTool")}, false);
  EXPECT_EQ(relaxed.exitCode, testing::kSkippedExitCode) << relaxed.quoted();
  EXPECT_TRUE(relaxed.output.contains(QStringLiteral("frobnicator is not installed"))) << relaxed.quoted();

  const GuardedRun strict = runHelperTests({QStringLiteral("SkipsForAMissingTool")}, true);
  EXPECT_EQ(strict.exitCode, 1) << strict.quoted();
  EXPECT_TRUE(strict.output.contains(QStringLiteral("frobnicator is not installed"))) << strict.quoted();
  EXPECT_TRUE(strict.output.contains(QStringLiteral("[  FAILED  ] TestProgramGuardHelpers.DISABLED_SkipsForAMissingTool")))
      << strict.quoted();
}

TEST(TestProgramGuards, ASkipBesideAFailureEndsTheProgramAsFailed) {
  const GuardedRun mixed = runHelperTests({QStringLiteral("SkipsForAMissingTool"), QStringLiteral("Fails")}, false);
  EXPECT_EQ(mixed.exitCode, 1) << mixed.quoted();
  EXPECT_TRUE(mixed.output.contains(QStringLiteral("[  FAILED  ] TestProgramGuardHelpers.DISABLED_Fails")))
      << mixed.quoted();
  EXPECT_TRUE(mixed.output.contains(QStringLiteral("frobnicator is not installed"))) << mixed.quoted();
}

TEST(TestProgramGuards, ASanitizerReportOfAChildFailsTheTestAndAWarningDoesNot) {
  const GuardedRun fault = runHelperTests({QStringLiteral("ChildReportsAFault")}, false);
  EXPECT_EQ(fault.exitCode, 1) << fault.quoted();
  EXPECT_TRUE(fault.output.contains(QStringLiteral("ERROR: AddressSanitizer: heap-use-after-free"))) << fault.quoted();
  EXPECT_TRUE(fault.output.contains(QStringLiteral("[  FAILED  ] TestProgramGuardHelpers.DISABLED_ChildReportsAFault")))
      << fault.quoted();

  const GuardedRun warning = runHelperTests({QStringLiteral("ChildWarnsOnly")}, false);
  EXPECT_EQ(warning.exitCode, 0) << warning.quoted();
  EXPECT_TRUE(warning.output.contains(QStringLiteral("failed to allocate"))) << "shown, not lost";
}

}  // namespace
}  // namespace korvian
