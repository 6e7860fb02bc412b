#pragma once

#include <QObject>

namespace korvian {

// While it lives, the window system's user input to this application (keys, taps and clicks,
// the wheel, touches, the window manager's close of a window) is dropped. Long work that lets
// events run keeps its timers and drawing going, but no tap then starts a second write into a
// store being written or reloads it halfway, also where a handler runs a nested event loop of
// its own. What the program does itself still arrives (a close() of its own, a click() it
// makes). Pauses nest.
//
// The program's end asked meanwhile (a signal, the session's end) waits for the long work: the
// work looks at endPending() after each pump and stops there, leaving out what it has not
// committed. Once the program has ended, long work that starts stops at its first pump.
class UserInputPause final : private QObject {
 public:
  UserInputPause();
  ~UserInputPause() override;
  UserInputPause(const UserInputPause&) = delete;
  UserInputPause& operator=(const UserInputPause&) = delete;

  // True while a pause lives: long work is under way further up the stack.
  static bool running();
  // The program's end waits for the long work under way, which is to stop at its next pump.
  static void setEndPending(bool pending);
  static bool endPending();

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace korvian
