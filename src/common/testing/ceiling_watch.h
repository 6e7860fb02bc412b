#pragma once

// ctest ends a test program that reaches its ceiling without naming the test that was running,
// and a sharded program's output is long. Where ctest gives the program its ceiling
// (KORVIAN_TEST_CEILING_S, the test's TIMEOUT), this watch ends the program shortly before it,
// after writing which test had been running for how long. Made in main, appended to the
// listeners and released from them before main returns.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace korvian::testing {

class CeilingWatch : public ::testing::EmptyTestEventListener {
 public:
  // The program ends at nine tenths of ceiling, counted from now.
  explicit CeilingWatch(std::chrono::milliseconds ceiling);
  ~CeilingWatch() override;
  CeilingWatch(const CeilingWatch&) = delete;
  CeilingWatch& operator=(const CeilingWatch&) = delete;

  // The ceiling ctest gave this program, when it gave one.
  static std::optional<std::chrono::milliseconds> ceilingOfThisProgram();

  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;

 private:
  void watch(std::chrono::steady_clock::time_point end);

  const std::chrono::milliseconds ceiling_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
  std::string running_;
  std::chrono::steady_clock::time_point runningSince_;
  std::thread thread_;
};

}  // namespace korvian::testing
