#pragma once

#include "common/run/clock.h"

#include <functional>

namespace korvian {

// Waits until `ms` milliseconds have passed on the clock's tick count. Each pass processes
// pending Qt events (timer ticks, window messages) and then sleeps 1 ms, so handlers may run
// during the wait and must guard against re-entry. Pause(0) makes one pass.
void Pause(qint64 ms, const Clock& clock = systemClock());
// As Pause, but ends after the first pass at which `over` answers true.
void Pause(qint64 ms, const Clock& clock, const std::function<bool()>& over);

}  // namespace korvian
