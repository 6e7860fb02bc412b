#pragma once

#include <QPointer>
#include <QWidget>

namespace korvian {

// What the touch form shares with the windows that open it.
struct TouchZustand {
  // Pages of the touch menu's left and right column; -1 in both: the menu is closed.
  int TouchMenuLinks = -1;
  int TouchMenuRechts = -1;
  // 0 not loaded, 1 opened as menu, 2 opened as program symbol (the housekeeping), 3 opened as
  // player bar (`SystemAPI.TouchscreenZeigen`).
  int TouchStartModus = 0;
  // The form shows the bar (or the program symbol) instead of the menu.
  bool TouchMinimiert = false;
  // The control the format menu acts on (the touch form itself while its font is chosen).
  QPointer<QWidget> EditControl;
};

}  // namespace korvian
