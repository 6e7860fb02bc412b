/*
 * Adds up capped gaps between looks until they reach the timeout; asked must come first to set the
 * starting time.
 */
#include "platform/dbus/bus_silence.h"

#include <algorithm>

namespace korvian::dbus {

void BusSilence::asked(qint64 nowMs) {
  lastLookMs_ = nowMs;
  silentMs_ = 0;
}

bool BusSilence::looked(bool moved, qint64 nowMs, qint64 timeoutMs) {
  // With looks every 250 ms, a gap of 60 s adds 500 ms.
  const qint64 gapMs = std::clamp<qint64>(nowMs - lastLookMs_, 0, longestGapMs_);
  lastLookMs_ = nowMs;
  silentMs_ = moved ? 0 : silentMs_ + gapMs;
  return silentMs_ >= timeoutMs;
}

}  // namespace korvian::dbus
