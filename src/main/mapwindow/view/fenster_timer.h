#pragma once

namespace korvian {

// The state of one of the window's timers: whether it runs and its interval. The window binds a
// QTimer to it; the logic of the follow mode only reads and sets this state.
struct FensterTimer {
  bool an = false;
  int intervallMs = 0;

  // Switches the timer on anew with the interval (restarting its count).
  void starte(int ms) {
    an = true;
    intervallMs = ms;
  }
};

}  // namespace korvian
