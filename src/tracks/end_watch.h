#pragma once

#include "common/run/clock.h"

#include <QtGlobal>

#include <functional>

namespace korvian {

// How long work that lets the caller's events run looks at the program's end between its
// steps, also where a step is no natural place for a pump (a file read in pieces, a parse):
// goOn lets the events run when they are due (at once the first time, then at most every
// kIntervalMs) and tells whether the work may go on; pumpNow lets them run at once. Once the
// program's end is asked (UserInputPause::endPending) both say stop, and keep saying it.
class EndWatch {
 public:
  static constexpr qint64 kIntervalMs = 50;

  EndWatch(const Clock& clock, std::function<void()> pump);

  bool goOn();
  bool pumpNow();
  // Whether a look found the end asked.
  bool ended() const { return ended_; }

 private:
  const Clock& clock_;
  std::function<void()> pump_;
  qint64 lastPump_ = 0;
  bool pumped_ = false;
  bool ended_ = false;
};

}  // namespace korvian
