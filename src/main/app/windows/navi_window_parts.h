#pragma once

#include "main/shell/menus/menu_targets.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace korvian {

class GPSWindow;
class GpsConnectionParts;
class NaviWindow;
class PlayerNotices;
class WindowServiceParts;

// The window that hosts the integrated navigation program, in the program: made by the map
// menu's navigation item (embedded at 0,0 owned by the main window, or on its own), over the
// window services, the GPS connection's port and buffer, the notices and the main window. The
// window deletes itself when it unloads; the next click makes a new one.
class NaviWindowParts {
 public:
  NaviWindowParts(GPSWindow& window, GpsConnectionParts& gps, WindowServiceParts& windowServices);
  ~NaviWindowParts();
  NaviWindowParts(const NaviWindowParts&) = delete;
  NaviWindowParts& operator=(const NaviWindowParts&) = delete;

  void zeigen(WindowPlacement placement);
  // The window while it is loaded.
  NaviWindow* fenster() const;
  // Unloads the window (program end).
  void entladen();

  // The main window's quick start menu and its key handling, set by the program.
  std::function<void()> starteMenu;
  std::function<void(int keyCode, int shift)> tastendruck;

 private:
  GPSWindow& window_;
  GpsConnectionParts& gps_;
  WindowServiceParts& windowServices_;
  std::unique_ptr<PlayerNotices> hinweise_;
  QPointer<NaviWindow> fenster_;
  bool laedt_ = false;
};

}  // namespace korvian
