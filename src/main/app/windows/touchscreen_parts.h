#pragma once

#include "main/designs/touchscreen/touchscreen_loader.h"
#include "main/designs/touchscreen/window_services_touch_host.h"

#include <functional>

namespace korvian {

class Abdunklung;
class GPSWindow;
class PlayerControl;
class WindowServices;
class WindowSystem;

// The touch form in the program, over the window services; its font entry is the format
// popup's font entry.
class TouchscreenParts {
 public:
  TouchscreenParts(GPSWindow& window, WindowServices& services, WindowSystem& windows, Abdunklung& dimming);

  TouchscreenLoader& loader() { return loader_; }
  // The main window's start menu (`GPSWindow.StarteMenu`).
  void setStartMenu(std::function<void()> startMenu) { host_.startMenu = std::move(startMenu); }
  // Where the user buttons' window commands go (the message relay).
  void setFensterBefehl(std::function<void(const QString&, qint32)> befehl) { host_.fensterBefehl = std::move(befehl); }
  // The media players the bar shows and plays.
  void setPlayers(PlayerControl& players);
  // The housekeeping's "symbol in front": another program's window in front and the form not
  // loaded: that window is remembered, the form loads as program symbol and the window returns.
  void symbolVorne();

 private:
  static constexpr int kSymbolStartMode = 2;

  WindowServicesTouchHost host_;
  TouchscreenLoader loader_;
};

}  // namespace korvian
