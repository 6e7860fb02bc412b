#pragma once

// Reading what the GPS loop wrote to ports in tests: a PTY's master side, and a port opened as
// an outside program would while the event loop passes bytes on.

#include "common/testing/suite_time.h"
#include "platform/serial/serial_port.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <fcntl.h>
#include <unistd.h>

namespace korvian::testing {

// The COM numbers the loop's capture tests give the splitter input, the receiver, this
// program's side of the virtual pair and the navigation program's side.
inline constexpr int kSplitterCom = 17;
inline constexpr int kGpsCom = 18;
inline constexpr int kVirtCom = 20;
inline constexpr int kNaviCom = 21;

// Makes reads of a PTY master return at once when nothing is there.
inline void nichtBlockierend(int master) {
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
}

// Everything a non-blocking PTY master holds now.
inline QByteArray masterLeeren(int master) {
  QByteArray daten;
  char block[4096];
  for (ssize_t n; (n = ::read(master, block, sizeof block)) > 0;) daten.append(block, n);
  return daten;
}

// What arrives on `port` until `erwartet` bytes are there or `ms` passed, events running. By
// default `ms` is the ceiling of a wait for what comes at once; a window that only looks whether
// more comes gives its own length.
inline QByteArray portLesenBis(const W32Comms& comms, ComPortRec& port, qsizetype erwartet,
                               int ms = eventWaitMs()) {
  QByteArray daten;
  QElapsedTimer timer;
  timer.start();
  while (daten.size() < erwartet && timer.elapsed() < ms) {
    QCoreApplication::processEvents();
    daten += comms.ComLesen(port);
  }
  return daten;
}

}  // namespace korvian::testing
