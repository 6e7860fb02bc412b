#pragma once

#include "main/shell/program_values/navigation_state.h"
#include "platform/display/window_system.h"

namespace korvian {

// What closing the hosted program needs of its window (`CButton` 4 "Schliessen").
class NaviSchliessenHost {
 public:
  virtual ~NaviSchliessenHost() = default;
  // Whether the TCP link still waits for an answer.
  virtual bool antwortAusstehend() const = 0;
  // Waits, letting events run.
  virtual void pause(int ms) = 0;
  // `Timer_InfoAbfrage`, `Timer_FormMove`, `Timer_Connect` and `Timer_MouseMove` off.
  virtual void timerAus() = 0;
  // The click of the TCP navigator's close (`SystemAPI.Mausklick` at the window's place).
  virtual void schliessenKlick() = 0;
  // `W32Comms.ComOeffnen` on the GPS port.
  virtual void gpsPortOeffnen() = 0;
  virtual void entladen() = 0;
};

// Closes the hosted program: waits up to 20 x 100 ms for an outstanding answer, stops the
// timers, brings the program's window to the top and asks that window to close (never a key to
// whatever window is in front); a program of kind 7 gets its frame back first. The TCP
// navigator also gets its click, and when it owned the receiver the GPS port opens again after
// 1000 ms. Then `NaviTyp` and the link state are 0 and the window unloads.
void naviSchliessen(WindowSystem& fenster, WindowHandle programm, int art, bool naviHatEmpfaenger,
                    NaviSchliessenHost& host, int& naviTyp, NaviStatusRec& status);

}  // namespace korvian
