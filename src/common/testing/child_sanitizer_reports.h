#pragma once

// The sanitizer reports of the processes a test program starts. The sanitized servers and
// programs that tests start write their reports (AddressSanitizer, LeakSanitizer,
// UndefinedBehaviorSanitizer) to stderr, where a passing test's output is never read; so the
// test program points every process it starts from now on (through ASAN_OPTIONS and
// UBSAN_OPTIONS, which children inherit) at a folder of its own, and looks there after each test.

#include <filesystem>
#include <string>
#include <vector>

namespace korvian::testing {

class ChildSanitizerReports {
 public:
  // Makes the folder and names it in this process's environment.
  ChildSanitizerReports();
  // Removes the folder.
  ~ChildSanitizerReports();
  ChildSanitizerReports(const ChildSanitizerReports&) = delete;
  ChildSanitizerReports& operator=(const ChildSanitizerReports&) = delete;

  // The reports written since the last call, each headed by its file's name; the files are
  // removed. Files with nothing but warnings are passed on to stderr and not counted.
  std::vector<std::string> take();

 private:
  std::filesystem::path folder_;
};

// True when a sanitizer's output holds a report of a fault (not a mere warning).
bool isSanitizerReport(const std::string& output);

}  // namespace korvian::testing
