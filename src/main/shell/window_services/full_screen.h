#pragma once

#include "main/shell/window_services/monitor_table.h"
#include "main/shell/window_services/window_service_targets.h"
#include "platform/display/window_system.h"

#include <QRect>
#include <Qt>

class QWidget;

namespace korvian {

// State of the full-screen function.
struct FensterZustandRec {
  int Modus = 0;                 // 1 normal, 2 full screen; 0 before the first switch
  QRect Rechteck;                // the window's outer rectangle before full screen (pixels)
  Qt::WindowFlags Stil;          // its window flags before full screen
  QRect innenRechteck;           // its inner rectangle, restored exactly
};

// The full-screen and docking modes of a window (SystemAPI.Vollbild). Frameless and
// stay-on-top flags stand for the style bits; a frameless window has no window menu.
class FullScreen {
 public:
  FullScreen(const WindowServiceTargets& targets, const WindowSystem& windows,
             MonitorTabelle& monitors);

  // Switches the mode on or off; nothing when the window already is in the requested state.
  // Modes: 0 and 10 the monitor below the work-area top (10 topmost), 1 in place topmost,
  // 2/3 without caption and menu inside the old frame, 4/5 without the menu (3 and 5 topmost),
  // 6..9 only the caption and menus change. keepClose has no effect (no window menu).
  void Vollbild(QWidget& form, bool on, bool keepClose, int mode);
  const FensterZustandRec& FensterZustand() const { return zustand_; }

 private:
  QRect placement(const QWidget& form, int mode, bool& topmost) const;
  void showMenus(bool fullScreen);

  const WindowServiceTargets& targets_;
  const WindowSystem& windows_;
  MonitorTabelle& monitors_;
  FensterZustandRec zustand_;
};

namespace SystemAPI {
// Shows or hides the window's caption and frame without moving or resizing it.
void Titelleiste(QWidget& form, bool shown);
// Whether the window has a caption.
bool HatTitelleiste(const QWidget& form);
// Puts the window top-most at its own place and size.
void ImmerVorne(QWidget& form);
}  // namespace SystemAPI

}  // namespace korvian
