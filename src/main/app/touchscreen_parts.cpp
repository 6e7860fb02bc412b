#include "main/app/touchscreen_parts.h"

#include "main/app/stand_in.h"

namespace korvian {

TouchscreenParts::TouchscreenParts(GPSWindow& window, WindowServices& services, WindowSystem& windows,
                                   Abdunklung& dimming)
    : host_(window, services, windows, dimming), loader_(window, host_) {
  host_.formatFont = [] { standIn("MTMaus_Click"); };
}

void TouchscreenParts::symbolVorne() {
  const WindowHandle front = host_.activeWindow();
  if (front == 0 || host_.ownWindow(front) || loader_.zustand().TouchStartModus != 0) return;
  host_.setVordergrundFenster(front);
  loader_.load(kSymbolStartMode);
  host_.NaviVordergrund(0);
}

}  // namespace korvian
