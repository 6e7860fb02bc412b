#pragma once

// The test suite's one time scale. Every wait in a test is tied to the event it waits for; its
// ceiling is only a safety net against a hang, given as what the wait may take on a quiet
// machine with the optimised build and scaled here for where the suite runs:
// - three times under the sanitizers (the instrumented programs start and run that much slower,
//   the way large C++ suites scale their action timeouts for sanitizer builds);
// - twice on a machine that gives this process at most two cores (a busy CI machine runs six
//   tests at once on them);
// - KORVIAN_TEST_TIME_SCALE, a number, multiplies the rest (a slower machine still).
// Windows that must see nothing happen (no end within a few rounds) are not ceilings: they keep
// their fixed lengths and take no part in this.

#include <sched.h>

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

inline int coresOfThisProcess() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 0;
  return CPU_COUNT(&cores);
}

inline double scaleFromEnvironment() {
  const char* text = std::getenv("KORVIAN_TEST_TIME_SCALE");
  if (text == nullptr || *text == '\0') return 1.0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return end != text && value >= 1.0 && value <= 100.0 ? value : 1.0;
}

}  // namespace suite_time_detail

// How many times longer than on a quiet machine with the optimised build a wait may take here.
inline double timeScale() {
  static const double scale = [] {
    double value = suite_time_detail::sanitizedBuild() ? 3.0 : 1.0;
    const int cores = suite_time_detail::coresOfThisProcess();
    if (cores > 0 && cores <= 2) value *= 2.0;
    return value * suite_time_detail::scaleFromEnvironment();
  }();
  return scale;
}

// The ceiling of a wait that takes at most quietMs on a quiet machine with the optimised build.
inline int ceilingMs(int quietMs) {
  const double scaled = static_cast<double>(quietMs) * timeScale();
  return static_cast<int>(std::min<double>(scaled, 4.0 * 60 * 60 * 1000));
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
