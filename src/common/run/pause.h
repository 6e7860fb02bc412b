#pragma once

#include "common/run/clock.h"

namespace korvian {

// Waits until `ms` milliseconds have passed on the clock's tick count. Each pass processes
// pending Qt events (timer ticks, window messages) and then sleeps 1 ms, so handlers may run
// during the wait and must guard against re-entry. Pause(0) makes one pass.
void Pause(qint64 ms, const Clock& clock = systemClock());

}  // namespace korvian
