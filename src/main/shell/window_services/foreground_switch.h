#pragma once

#include "main/shell/window_services/synthetic_input.h"
#include "main/shell/window_services/window_service_targets.h"
#include "platform/display/window_system.h"

namespace korvian {

// Brings a remembered window back to the front (SystemAPI.NaviVordergrund).
class ForegroundSwitch {
 public:
  ForegroundSwitch(const WindowServiceTargets& targets, WindowSystem& windows,
                   SyntheticInput& input);

  // The window to bring to the front; callers set it first. 0 = none.
  WindowHandle VordergrundFenster = 0;

  // Nothing without a remembered window. With navigation program kind 2 Alt+Tab is pressed
  // `steps` times (at least once, once more while the traffic window is visible); otherwise
  // the window is restored, raised and given the focus.
  void NaviVordergrund(int steps);

 private:
  const WindowServiceTargets& targets_;
  WindowSystem& windows_;
  SyntheticInput& input_;
};

}  // namespace korvian
