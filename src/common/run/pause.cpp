/*
 * Waits on a clock's tick count while Qt events go on being processed.
 */
#include "common/run/pause.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace korvian {

void Pause(qint64 ms, const Clock& clock) { Pause(ms, clock, [] { return false; }); }

void Pause(qint64 ms, const Clock& clock, const std::function<bool()>& over) {
  const qint64 start = clock.tickMs();
  while (true) {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::processEvents();
    }
    // Asked after the events, since a handler may move the clock: at 10 ms a pass, Pause(50) ends
    // after five.
    if (clock.tickMs() - start >= ms || over()) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace korvian
