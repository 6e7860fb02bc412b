#include "common/run/pause.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace korvian {

void Pause(qint64 ms, const Clock& clock) {
  const qint64 start = clock.tickMs();
  while (true) {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::processEvents();
    }
    if (clock.tickMs() - start >= ms) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace korvian
