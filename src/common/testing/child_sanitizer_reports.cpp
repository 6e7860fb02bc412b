/*
 * Child processes are led by inherited options to write their sanitizer output into a private
 * folder, which take() empties, returning faults and echoing other output to stderr. The
 * constructor must run before the children start, since they get the options with their
 * environment. An empty folder path means that no folder could be made, and the later steps then
 * do nothing.
 */
#include "common/testing/child_sanitizer_reports.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

namespace korvian::testing {

namespace {

// Reports go to <folder>/report.<pid>.
constexpr char kReportName[] = "report";

void appendOption(const char* variable, const std::string& option) {
  const char* before = std::getenv(variable);
  // Options already set are kept in front: "detect_leaks=1" becomes "detect_leaks=1:log_path=...".
  // The copy is made before setenv, which may invalidate the pointer from getenv.
  const std::string value = before && *before ? std::string(before) + ':' + option : option;
  ::setenv(variable, value.c_str(), 1);
}

std::filesystem::path makeFolder() {
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/korvian-sanitizer-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  // Children that drop root's rights write here too.
  std::error_code ignored;
  // mkdtemp gives access to the owner alone; the sticky bit keeps other users from removing files
  // that are not theirs.
  std::filesystem::permissions(pattern, std::filesystem::perms::all | std::filesystem::perms::sticky_bit, ignored);
  return pattern;
}

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool isSanitizerReport(const std::string& output) {
  static constexpr std::array<const char*, 4> kMarks = {
      "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "ERROR: UndefinedBehaviorSanitizer"};
  for (const char* mark : kMarks) {
    if (output.find(mark) != std::string::npos) return true;
  }
  return false;
}

ChildSanitizerReports::ChildSanitizerReports() : folder_(makeFolder()) {
  if (folder_.empty()) {
    std::cerr << "no folder for the sanitizer reports of child processes: they go to stderr\n";
    return;
  }
  const std::string option = "log_path=" + (folder_ / kReportName).string();
  appendOption("ASAN_OPTIONS", option);
  appendOption("UBSAN_OPTIONS", option);
}

ChildSanitizerReports::~ChildSanitizerReports() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> ChildSanitizerReports::take() {
  std::vector<std::string> reports;
  if (folder_.empty()) return reports;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const std::string output = contentOf(entry.path());
    // Removed once read, so that the next call does not charge the same report to a later test.
    std::filesystem::remove(entry.path(), error);
    if (isSanitizerReport(output)) {
      reports.push_back(entry.path().filename().string() + ":\n" + output);
    } else if (!output.empty()) {
      std::cerr << entry.path().filename().string() << ":\n" << output;
    }
  }
  return reports;
}

}  // namespace korvian::testing
