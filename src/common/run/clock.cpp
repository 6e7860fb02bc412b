/*
 * Reads the machine's wall clock and tick count and shares one SystemClock.
 */
#include "common/run/clock.h"

#include <chrono>

namespace korvian {

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

qint64 SystemClock::tickMs() const {
  using namespace std::chrono;
  // steady_clock ignores changes of the system time, so tick differences stay valid.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const Clock& systemClock() {
  static const SystemClock clock;
  return clock;
}

}  // namespace korvian
