#pragma once

#include "main/shell/window_services/foreground_switch.h"
#include "main/shell/window_services/full_screen.h"
#include "main/shell/window_services/hot_keys.h"
#include "main/shell/window_services/monitor_table.h"
#include "main/shell/window_services/synthetic_input.h"
#include "main/shell/window_services/transparency.h"
#include "main/shell/window_services/tray_symbol.h"
#include "main/shell/window_services/window_search.h"
#include "main/shell/window_services/window_service_targets.h"

namespace korvian {

class GPSWindow;

// The targets the main window itself provides; the rest is filled by the parts that own it.
WindowServiceTargets targetsOf(GPSWindow& window);

// The window services of the main program (module SystemAPI's window part and the hot keys),
// over one window layer and the program's own windows.
class WindowServices {
 public:
  WindowServices(WindowSystem& windows, WindowServiceTargets serviceTargets,
                 MonitorTabelle::ScreenSource screens = applicationScreens,
                 SyntheticInput::Wait wait = {});

  WindowServiceTargets targets;
  MonitorTabelle monitors;
  SyntheticInput input;
  ForegroundSwitch foreground;
  FullScreen fullScreen;
  Transparency transparency;
  TraySymbol tray;
  HotKeys hotKeys;

  WindowHandle FensterSuchen(const QString& pattern, int mode) const {
    return SystemAPI::FensterSuchen(windows_, pattern, mode);
  }
  WindowHandle NaviFensterSuchen(int mode) const {
    return SystemAPI::NaviFensterSuchen(windows_, mode);
  }
  // The monitor that holds the main window's top-left corner (twips); zeros when none does.
  QRect BildschirmBereich();
  // Screen height minus the height panels leave, in pixels, on the main window's screen.
  int TaskleisteHoehe() const;
  // Repaints every window of the program.
  void AllesNeuZeichnen() const;
  // Shows the hidden pointer again and restarts its hide timer when check 251 is on.
  void MauszeigerZeigen();
  // Loads the touch control bar (start mode 3), or unloads it and shows a hidden main window.
  void TouchscreenZeigen(bool show);

 private:
  WindowSystem& windows_;
};

}  // namespace korvian
