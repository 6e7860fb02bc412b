#pragma once

#include "mapserver/core/jobs/server_helpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace korvian::mapserver {

// How the cache loaders let the server's loop run: a yield lets pending calls and ticks run
// once, a pause waits SystemMode + 1 rounds of 1 ms; between either, keepResponsive yields once
// the loop has been held for kHoldMs, so a loader never holds it much longer.
class CachePacer {
 public:
  static constexpr int kHoldMs = 50;

  explicit CachePacer(int systemMode) : pauseRounds_(systemMode + 1) { held_.start(); }

  void yield() {
    QCoreApplication::processEvents();
    held_.restart();
  }
  void pause() {
    WaitLoop(pauseRounds_);
    yield();
  }
  void keepResponsive() {
    if (held_.elapsed() >= kHoldMs) yield();
  }

 private:
  int pauseRounds_;
  QElapsedTimer held_;
};

}  // namespace korvian::mapserver
