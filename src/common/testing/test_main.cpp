// The main of every test program. Beside GoogleTest's own it fails a test when a process the
// test started wrote a sanitizer report, and, where KORVIAN_REQUIRE_TOOLS=1 (CI, whose machine
// has every tool scripts/setup installs), when the test skipped: a skip there hides a fault.
// A program whose tests passed with a skip among them exits with kSkippedExitCode, one with a
// failure exits 1 whatever else skipped.
// What the tests shared ends before the last look at the reports (test_program_end.h); the
// processes the tests start end with the program even when it aborts. Near the ceiling ctest
// gives it, the program names the test that was running and ends (ceiling_watch.h).

#include "common/testing/ceiling_watch.h"
#include "common/testing/child_sanitizer_reports.h"
#include "common/testing/helpers_end_with_the_program.h"
#include "common/testing/skipped_exit_code.h"
#include "common/testing/test_program_end.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

using korvian::testing::ChildSanitizerReports;

class ChildReportsFailTheTest : public ::testing::EmptyTestEventListener {
 public:
  explicit ChildReportsFailTheTest(ChildSanitizerReports& reports) : reports_(reports) {}

  void OnTestEnd(const ::testing::TestInfo&) override {
    for (const std::string& report : reports_.take()) {
      ADD_FAILURE() << "a process the test started wrote a sanitizer report: " << report;
    }
  }

 private:
  ChildSanitizerReports& reports_;
};

class SkipsFail : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const ::testing::TestResult& result = *test.result();
    if (!result.Skipped()) return;
    std::string reasons;
    for (int i = 0; i < result.total_part_count(); ++i) {
      const ::testing::TestPartResult& part = result.GetTestPartResult(i);
      if (part.skipped()) reasons += std::string(part.message()) + ' ';
    }
    ADD_FAILURE() << "the test skipped where KORVIAN_REQUIRE_TOOLS=1 wants it run: " << reasons;
  }
};

bool toolsRequired() {
  const char* value = std::getenv("KORVIAN_REQUIRE_TOOLS");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const korvian::testing::HelpersEndWithTheProgram helpers;
  ::testing::InitGoogleTest(&argc, argv);
  ChildSanitizerReports reports;
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  // Appended after the printer, so each sees the end of a test before the printer does.
  listeners.Append(new ChildReportsFailTheTest(reports));
  if (toolsRequired()) listeners.Append(new SkipsFail);
  std::unique_ptr<korvian::testing::CeilingWatch> ceilingWatch;
  if (const auto ceiling = korvian::testing::CeilingWatch::ceilingOfThisProgram()) {
    ceilingWatch = std::make_unique<korvian::testing::CeilingWatch>(*ceiling);
    listeners.Append(ceilingWatch.get());
  }
  int result = RUN_ALL_TESTS();
  // A failure as what the tests shared ends counts too.
  korvian::testing::endTestProgram();
  if (ceilingWatch) listeners.Release(ceilingWatch.get());
  if (::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed()) result = 1;
  // What a process wrote after the last test ended.
  for (const std::string& report : reports.take()) {
    std::cerr << "a process a test started wrote a sanitizer report after the tests: " << report;
    result = 1;
  }
  if (result == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
    return korvian::testing::kSkippedExitCode;
  }
  return result;
}
