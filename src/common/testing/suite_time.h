#pragma once

// The test suite's one time scale. Every wait in a test is tied to the event it waits for; its
// ceiling is only a safety net against a hang, given as what the wait may take on a quiet
// machine with the optimised build and scaled here for where the suite runs:
// - three times under the sanitizers (the instrumented programs start and run that much slower,
//   the way large C++ suites scale their action timeouts for sanitizer builds);
// - five times on every machine, however many cores it gives the process: what else runs there
//   decides a wait's length, not the core count (a flood that took 35 s alone on two busy cores
//   took 174 s there beside six other tests, and given more cores the same load takes as long);
// - KORVIAN_TEST_TIME_SCALE, a number from 0.05 to 100, multiplies the rest: a slower machine
//   sets more, and a run at 0.2 that passes shows that no wait used more than a fifth of its
//   ceiling.
// A ceiling never outlasts the one ctest gave the test program (KORVIAN_TEST_CEILING_S): it ends
// at four fifths of it, so the wait that hung says so before the program's watch ends it.
// Windows that must see nothing happen (no end within a few rounds) are not ceilings: they keep
// their fixed lengths and take no part in this.

#include <QDeadlineTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace korvian::testing {

namespace suite_time_detail {

constexpr bool sanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// What a loaded machine makes of a wait beside the other tests of a run, on any core count.
constexpr double kBusyMachine = 5.0;

inline double numberFromEnvironment(const char* name, double lowest, double highest, double otherwise) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return otherwise;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return end != text && *end == '\0' && value >= lowest && value <= highest ? value : otherwise;
}

// Four fifths of the ceiling ctest gave this program, in milliseconds; four hours without one.
inline double longestCeilingMs() {
  constexpr double kFourHoursMs = 4.0 * 60 * 60 * 1000;
  const double programCeilingS =
      numberFromEnvironment("KORVIAN_TEST_CEILING_S", 1.0, kFourHoursMs / 1000, 0.0);
  return programCeilingS > 0 ? programCeilingS * 1000 * 4 / 5 : kFourHoursMs;
}

}  // namespace suite_time_detail

// How many times longer than on a quiet machine with the optimised build a wait may take here.
inline double timeScale() {
  static const double scale = (suite_time_detail::sanitizedBuild() ? 3.0 : 1.0) *
                              suite_time_detail::kBusyMachine *
                              suite_time_detail::numberFromEnvironment("KORVIAN_TEST_TIME_SCALE", 0.05, 100.0, 1.0);
  return scale;
}

// The ceiling of a wait that takes at most quietMs on a quiet machine with the optimised build.
inline int ceilingMs(int quietMs) {
  static const double longest = suite_time_detail::longestCeilingMs();
  return static_cast<int>(std::min(static_cast<double>(quietMs) * timeScale(), longest));
}

// The ceiling of a wait for what comes at once: a window shown, a reply, a child process started,
// an event through the loop.
inline int eventWaitMs() { return ceilingMs(30000); }

// The ceiling of a wait for a long piece of work: an extract imported, a whole capture replayed,
// a flood taken by the bus.
inline int longWorkWaitMs() { return ceilingMs(180000); }

// A deadline for a ceiling of quietMs, scaled.
inline QDeadlineTimer ceilingDeadline(int quietMs) { return QDeadlineTimer(ceilingMs(quietMs)); }

}  // namespace korvian::testing
