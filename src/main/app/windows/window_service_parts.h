#pragma once

#include "main/app/windows/touchscreen_parts.h"
#include "main/designs/dimming/screen_dimming.h"
#include "main/designs/dimming/window_services_dimming_host.h"
#include "main/shell/window_services/window_services.h"
#include "platform/display/display_gamma.h"
#include "platform/display/window_system.h"

#include <functional>
#include <memory>

namespace korvian {

class GPSWindow;

// The ramps of the display the program shows on: XRandR's under Qt's X platform, none under
// another one (offscreen), so a DISPLAY of the environment is never darkened by a program that
// does not show there.
std::unique_ptr<DisplayGamma> programDisplayGamma();

// The window services and the display's gamma ramp of the program, made once, with the dimming
// window over them. The gamma layer is the program's `displayGamma` while this lives.
class WindowServiceParts {
 public:
  // Over the X display Qt opened and the given gamma layer (may be null).
  explicit WindowServiceParts(GPSWindow& window, std::unique_ptr<DisplayGamma> gamma = programDisplayGamma());
  // Over the given layers (tests pass fakes); `gamma` may be null.
  WindowServiceParts(GPSWindow& window, std::unique_ptr<WindowSystem> windows,
                     std::unique_ptr<DisplayGamma> gamma);
  ~WindowServiceParts();
  WindowServiceParts(const WindowServiceParts&) = delete;
  WindowServiceParts& operator=(const WindowServiceParts&) = delete;

  WindowServices& services() { return services_; }
  // The window layer the services work on.
  WindowSystem& windowSystem() { return *windows_; }
  const WindowSystem& windowSystem() const { return *windows_; }
  Abdunklung& dimming() { return dimming_; }
  // The touch form (`SystemAPI.TouchscreenZeigen` loads and unloads it).
  TouchscreenParts& touch() { return touch_; }
  DisplayGamma* gamma() { return gamma_.get(); }
  // The monitor of the main window in pixels.
  QRect screenArea() { return dimmingHost_.screenArea(); }

  // The main window's key handling (`GPSWindow.Form_KeyDown`) for hot keys and the overlays.
  void setKeyHandler(std::function<void(int keyCode, int shift)> keyDown);
  // The tray icon's double click (`GPSWindow.TrayBild_MouseMove`) and its picture.
  void setTrayHandler(std::function<void(int button, int shift, int x, int y)> mouseMove);
  // The double click on the tray icon when the program sits in the tray.
  void leaveTray();
  // The same double click whether the icon shows or not: the window comes back.
  void restoreFromTray();
  // `DunkelTest`: two dimming steps, the result for 3000 ms, then the dimming window unloads.
  void testDimming(const std::function<void(int ms)>& pause);

 private:
  GPSWindow& window_;
  std::unique_ptr<WindowSystem> windows_;
  std::unique_ptr<DisplayGamma> gamma_;
  WindowServices services_;
  WindowServicesDimmingHost dimmingHost_;
  Abdunklung dimming_;
  TouchscreenParts touch_;
};

}  // namespace korvian
