/*
 * Repeats steps from a zero-interval timer, whose activity is the job's running state.
 */
#include "platform/dbus/sliced_job.h"

namespace korvian::dbus {

SlicedJob::SlicedJob(std::function<bool()> step, std::function<void()> finished, QObject* parent)
    : QObject(parent), step_(std::move(step)), finished_(std::move(finished)) {
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &SlicedJob::runSlice);
}

void SlicedJob::runSlice() {
  QElapsedTimer slice;
  slice.start();
  // The clock is read between steps only, so a slow step overruns the slice.
  while (slice.elapsed() < kSliceMs) {
    if (step_()) {
      timer_.stop();
      finished_();
      return;
    }
  }
}

}  // namespace korvian::dbus
