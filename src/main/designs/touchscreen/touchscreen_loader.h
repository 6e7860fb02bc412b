#pragma once

#include "main/designs/touchscreen/touch_state.h"

#include <QPointer>

#include <memory>

namespace korvian {

class GPSWindow;
class Touchscreen;
class TouchscreenHost;

// Loads and unloads the touch form and keeps the state it shares with the program's windows.
class TouchscreenLoader {
 public:
  TouchscreenLoader(GPSWindow& window, TouchscreenHost& host);
  ~TouchscreenLoader();
  TouchscreenLoader(const TouchscreenLoader&) = delete;
  TouchscreenLoader& operator=(const TouchscreenLoader&) = delete;

  TouchZustand& zustand() { return zustand_; }
  // The form while it is loaded, else null.
  Touchscreen* form() const { return form_.get(); }
  bool loaded() const { return form_ != nullptr; }

  // Loads the form with a start mode (2 program symbol, 3 player bar); nothing while loaded.
  void load(int startMode);
  // `Touchscreen.Menu_Anzeigen`: loads the form first when it is not loaded.
  void Menu_Anzeigen();
  // Unloads the form (the state it leaves stays).
  void unload();
  // Power suspend: the menu closed, no start mode, the form unloaded.
  void reset();

 private:
  void make();

  GPSWindow& window_;
  TouchscreenHost& host_;
  TouchZustand zustand_;
  std::unique_ptr<Touchscreen> form_;
  QPointer<Touchscreen> unloading_;
};

}  // namespace korvian
