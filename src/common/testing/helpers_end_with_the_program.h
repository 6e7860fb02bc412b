#pragma once

// The processes a test program starts for its tests (X servers, window managers, bus daemons,
// sound servers) run in the program's own process group. A watcher process ends that group when
// the program ends without stopping them: an abort, a crash or a kill. Made first in main.

namespace korvian::testing {

class HelpersEndWithTheProgram {
 public:
  HelpersEndWithTheProgram();
  // The program ends normally and stops its helpers itself: the watcher leaves the group be.
  ~HelpersEndWithTheProgram();
  HelpersEndWithTheProgram(const HelpersEndWithTheProgram&) = delete;
  HelpersEndWithTheProgram& operator=(const HelpersEndWithTheProgram&) = delete;

 private:
  int normalEnd_ = -1;  // the write end of the watcher's pipe; its end without a byte is the alarm
};

}  // namespace korvian::testing
