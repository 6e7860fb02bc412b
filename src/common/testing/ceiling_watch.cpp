/*
 * A thread sleeps on a condition variable until nine tenths of the ceiling, while gtest's
 * callbacks note which test runs and since when. Destruction before then wakes the thread and
 * joins it; otherwise the thread prints the note and aborts the process. One mutex guards the note
 * and the stop flag.
 */
#include "common/testing/ceiling_watch.h"

#include <cstdio>
#include <cstdlib>

namespace korvian::testing {

CeilingWatch::CeilingWatch(std::chrono::milliseconds ceiling) : ceiling_(ceiling) {
  const auto end = std::chrono::steady_clock::now() + ceiling * 9 / 10;
  thread_ = std::thread([this, end] { watch(end); });
}

CeilingWatch::~CeilingWatch() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::optional<std::chrono::milliseconds> CeilingWatch::ceilingOfThisProgram() {
  const char* text = std::getenv("KORVIAN_TEST_CEILING_S");
  if (text == nullptr) return std::nullopt;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  // Text such as "5s", an empty value, zero, a negative number or NaN counts as no ceiling; "0.5"
  // gives 500 ms.
  if (end == text || *end != '\0' || !(seconds > 0)) return std::nullopt;
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

void CeilingWatch::OnTestStart(const ::testing::TestInfo& test) {
  const std::lock_guard lock(mutex_);
  running_ = std::string(test.test_suite_name()) + '.' + test.name();
  runningSince_ = std::chrono::steady_clock::now();
}

void CeilingWatch::OnTestEnd(const ::testing::TestInfo&) {
  const std::lock_guard lock(mutex_);
  running_.clear();
}

void CeilingWatch::watch(std::chrono::steady_clock::time_point end) {
  std::unique_lock lock(mutex_);
  // The predicate also catches a stop set before this wait began, whose notification nobody heard.
  // Past this line the lock stays held, so the test's name cannot change while it is printed.
  if (changed_.wait_until(lock, end, [this] { return stopped_; })) return;
  const auto seconds = [](auto duration) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
  };
  const std::string what = running_.empty()
      ? std::string("no test is running (the program's start or end)")
      : running_ + " has run for " + seconds(std::chrono::steady_clock::now() - runningSince_) + " s";
  const std::string line = "\n[  HUNG  ] " + what + "; the test program ends itself before its ceiling of " +
                           seconds(ceiling_) + " s\n";
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace korvian::testing
