#pragma once

#include <QtGlobal>

namespace korvian::dbus {

// How long a server's connection has kept silent while a question to the bus waits for its
// answer: nothing read, no work of the bus thread, no answer. The host looks at the connection
// every lookIntervalMs and gives the bus up once the silence has lasted its probe time.
//
// The silence is counted in the time the server ran and looked, not on the wall clock: a gap
// between two looks of more than two intervals (the process was stopped by SIGSTOP, or the
// machine slept) counts as two intervals. A server continued after a stop longer than its probe
// time thus looks again before it gives up, and its bus's answer, which waited in the socket,
// finds it still there.
class BusSilence {
 public:
  explicit BusSilence(qint64 lookIntervalMs) : longestGapMs_(2 * lookIntervalMs) {}

  // A question has gone out: the silence starts now (ms of a monotonic clock).
  void asked(qint64 nowMs);
  // A look at the connection at nowMs; moved when anything was read, worked or answered since the
  // last one. Answers whether the connection has now been silent for timeoutMs.
  bool looked(bool moved, qint64 nowMs, qint64 timeoutMs);

 private:
  qint64 longestGapMs_;
  qint64 lastLookMs_ = 0;
  qint64 silentMs_ = 0;
};

}  // namespace korvian::dbus
