#pragma once

// A tap on the screen as the user's finger gives it: a real press and release through the X
// server at a point in global pixels, met by whatever window lies on top there.

#include "platform/display/window_system.h"

#include <QPoint>

namespace korvian::testing {

inline void tapAt(WindowSystem& screen, QPoint at) {
  screen.movePointer(at.x(), at.y());
  screen.sendButton(1, true);
  screen.sendButton(1, false);
}

}  // namespace korvian::testing
