// The guards of every test program's main, shown on this program run again with one of the
// disabled helper tests below: a skip fails under KORVIAN_REQUIRE_TOOLS=1, and a sanitizer
// report of a process the test started fails the test. The child's output is quoted with the
// skip marker defused: the marker in a failing test's output would make ctest count it skipped.

#include "common/testing/quoted_test_output.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace korvian {
namespace {

struct GuardedRun {
  int exitCode = -1;
  QString output;
  // The output for this test's own, which ctest reads.
  std::string quoted() const { return testing::quotedTestOutput(output); }
};

GuardedRun runHelperTest(const QString& test, bool requireTools) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("KORVIAN_REQUIRE_TOOLS"));
  if (requireTools) environment.insert(QStringLiteral("KORVIAN_REQUIRE_TOOLS"), QStringLiteral("1"));
  QProcess self;
  self.setProcessEnvironment(environment);
  self.setProcessChannelMode(QProcess::MergedChannels);
  self.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
             {QStringLiteral("--gtest_filter=TestProgramGuardHelpers.DISABLED_") + test,
              QStringLiteral("--gtest_also_run_disabled_tests")});
  if (!self.waitForFinished(60000)) return {};
  return {self.exitStatus() == QProcess::NormalExit ? self.exitCode() : -1, QString::fromLocal8Bit(self.readAll())};
}

// A child writing to the report folder the way a sanitized process does (log_path=<path>).
void childWrites(const char* text) {
  QProcess child;
  child.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                     QStringLiteral("p=${ASAN_OPTIONS##*log_path=}; printf '%s\\n' \"$1\" > \"${p%%:*}.$$\""),
                                     QStringLiteral("sh"), QString::fromLatin1(text)});
  ASSERT_TRUE(child.waitForFinished(10000));
  ASSERT_EQ(child.exitCode(), 0);
}

TEST(TestProgramGuardHelpers, DISABLED_SkipsForAMissingTool) { GTEST_SKIP() << "frobnicator is not installed"; }

TEST(TestProgramGuardHelpers, DISABLED_ChildReportsAFault) {
  childWrites("==4711==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010");
}

TEST(TestProgramGuardHelpers, DISABLED_ChildWarnsOnly) {
  childWrites("==4711==WARNING: AddressSanitizer failed to allocate 0x100000 bytes");
}

TEST(TestProgramGuards, ASkipFailsWithItsReasonOnlyWhereToolsAreRequired) {
  const GuardedRun relaxed = runHelperTest(QStringLiteral("SkipsForAMissingTool"), false);
  EXPECT_EQ(relaxed.exitCode, 0) << relaxed.quoted();
  EXPECT_TRUE(relaxed.output.contains(QString::fromLatin1(testing::kSkipMarker))) << relaxed.quoted();
  // Quoted, the child's skip cannot make a failure of this test count as skipped (a failure here
  // prints nothing of the quote, which would hold the marker).
  EXPECT_EQ(relaxed.quoted().find(testing::kSkipMarker), std::string::npos);
  EXPECT_NE(relaxed.quoted().find("frobnicator is not installed"), std::string::npos);

  const GuardedRun strict = runHelperTest(QStringLiteral("SkipsForAMissingTool"), true);
  EXPECT_EQ(strict.exitCode, 1) << strict.quoted();
  EXPECT_TRUE(strict.output.contains(QStringLiteral("frobnicator is not installed"))) << strict.quoted();
  EXPECT_TRUE(strict.output.contains(QStringLiteral("[  FAILED  ] TestProgramGuardHelpers.DISABLED_SkipsForAMissingTool")))
      << strict.quoted();
  // ctest would count the test as skipped again.
  EXPECT_FALSE(strict.output.contains(QString::fromLatin1(testing::kSkipMarker))) << strict.quoted();
}

TEST(TestProgramGuards, ASanitizerReportOfAChildFailsTheTestAndAWarningDoesNot) {
  const GuardedRun fault = runHelperTest(QStringLiteral("ChildReportsAFault"), false);
  EXPECT_EQ(fault.exitCode, 1) << fault.quoted();
  EXPECT_TRUE(fault.output.contains(QStringLiteral("ERROR: AddressSanitizer: heap-use-after-free"))) << fault.quoted();
  EXPECT_TRUE(fault.output.contains(QStringLiteral("[  FAILED  ] TestProgramGuardHelpers.DISABLED_ChildReportsAFault")))
      << fault.quoted();

  const GuardedRun warning = runHelperTest(QStringLiteral("ChildWarnsOnly"), false);
  EXPECT_EQ(warning.exitCode, 0) << warning.quoted();
  EXPECT_TRUE(warning.output.contains(QStringLiteral("failed to allocate"))) << "shown, not lost";
}

}  // namespace
}  // namespace korvian
