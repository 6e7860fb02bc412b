#pragma once

// Waiting in X11 tests for a window to take the focus.

#include "common/testing/event_wait.h"
#include "platform/display/window_system.h"

#include <QApplication>
#include <QWidget>

namespace korvian::testing {

// Runs events until the window manager has given `window` the focus, asking it again now and then
// (a busy machine can keep the window manager from focusing a new window by itself); false when it
// never did.
inline bool becomesActive(WindowSystem& windows, WindowHandle window) {
  int polls = 0;
  return waitUntil([&] {
    if (windows.activeWindow() == window) return true;
    if (++polls % 20 == 0) windows.activate(window);
    return false;
  });
}

// The same for a window of this program, asked through Qt: the user taps it again where the first
// tap did not take.
inline bool becomesActive(QWidget& window) {
  int polls = 0;
  window.activateWindow();
  return waitUntil([&] {
    if (QApplication::activeWindow() == &window) return true;
    if (++polls % 20 == 0) window.activateWindow();
    return false;
  });
}

}  // namespace korvian::testing
