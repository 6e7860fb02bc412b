/*
 * Ties the loader to the host it works through, and loads the symbol start mode for a foreign
 * window in front.
 */
#include "main/app/touchscreen_parts.h"

#include "main/shell/gps_window.h"

namespace korvian {

TouchscreenParts::TouchscreenParts(GPSWindow& window, WindowServices& services, WindowSystem& windows,
                                   Abdunklung& dimming)
    : host_(window, services, windows, dimming), loader_(window, host_) {
  host_.formatFont = [&window] { window.menus().click(MenuArray::MTMaus, 2); };
}

void TouchscreenParts::symbolVorne() {
  const WindowHandle front = host_.activeWindow();
  // Without an active window, or with an own one, there is nothing to remember.
  if (front == 0 || host_.ownWindow(front) || loader_.zustand().TouchStartModus != 0) return;
  host_.setVordergrundFenster(front);
  loader_.load(kSymbolStartMode);
  host_.NaviVordergrund(0);
}

}  // namespace korvian
