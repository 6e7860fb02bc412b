/*
 * Joins the dimming code to the real window services, the window system and the instrument window.
 * Most calls are passed straight on; the work done here is converting units, turning widgets into
 * window ids and covering a missing key handler or missing program values.
 */
#include "main/designs/dimming/window_services_dimming_host.h"

#include "common/vb/vb_rounding.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/window_services/window_services.h"

#include <QCursor>
#include <QWidget>

namespace korvian {

// The services and windows are held by reference and must outlive this object; the key handler is
// owned.
WindowServicesDimmingHost::WindowServicesDimmingHost(WindowServices& services, WindowSystem& windows,
                                                     QWidget& instrumentWindow, KeyHandler keys)
    : services_(services), windows_(windows), instrumentWindow_(instrumentWindow), keys_(std::move(keys)) {}

QPoint WindowServicesDimmingHost::pointer() const { return QCursor::pos(); }

// The services report twips while the dimming works in pixels. Integer division drops fractions of
// a pixel.
QRect WindowServicesDimmingHost::screenArea() {
  const QRect twips = services_.BildschirmBereich();
  return {twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel, twips.width() / kTwipsPerPixel,
          twips.height() / kTwipsPerPixel};
}

QRect WindowServicesDimmingHost::instrumentWindowArea() { return instrumentWindow_.frameGeometry(); }

bool WindowServicesDimmingHost::compositing() const { return windows_.compositing(); }

void WindowServicesDimmingHost::skipTaskbar(QWidget& window) { windows_.skipTaskbar(window.winId()); }

void WindowServicesDimmingHost::FensterAlpha(QWidget& window, qint32 colourKey, int alpha, int flags) {
  services_.transparency.FensterAlpha(window.winId(), colourKey, alpha, flags);
}

// Stores whichever window is active at this moment, so callers run it before they show an overlay.
void WindowServicesDimmingHost::rememberForeground() {
  services_.foreground.VordergrundFenster = windows_.activeWindow();
}

void WindowServicesDimmingHost::NaviVordergrund(int steps) { services_.foreground.NaviVordergrund(steps); }

void WindowServicesDimmingHost::Form_KeyDown(int keyCode, int shift) {
  if (keys_) keys_(keyCode, shift);
}

// Without program values the quality is 0.
int WindowServicesDimmingHost::drawingQuality() const {
  const ProgramValues* values = services_.targets.values;
  return values != nullptr ? values->GrafikModus : 0;
}

}  // namespace korvian
