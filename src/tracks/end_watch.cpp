/*
 * Runs the caller's pump between steps of long work and remembers a requested end.
 */
#include "tracks/end_watch.h"

#include "common/run/user_input_pause.h"

#include <utility>

namespace korvian {

EndWatch::EndWatch(const Clock& clock, std::function<void()> pump) : clock_(clock), pump_(std::move(pump)) {}

bool EndWatch::goOn() {
  if (ended_) return false;
  if (pumped_ && clock_.tickMs() - lastPump_ < kIntervalMs) return true;
  return pumpNow();
}

bool EndWatch::pumpNow() {
  if (ended_) return false;
  pump_();
  pumped_ = true;
  // Taken after the pump returns, so a slow pump does not make the next one due at once.
  lastPump_ = clock_.tickMs();
  ended_ = UserInputPause::endPending();
  return !ended_;
}

}  // namespace korvian
