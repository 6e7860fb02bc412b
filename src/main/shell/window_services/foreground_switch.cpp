#include "main/shell/window_services/foreground_switch.h"

#include "main/shell/program_values/program_values.h"

#include <QWidget>

#include <algorithm>

namespace korvian {
namespace {

// The navigation program kind that is switched to by Alt+Tab.
constexpr int kAltTabKind = 2;

}  // namespace

ForegroundSwitch::ForegroundSwitch(const WindowServiceTargets& targets, WindowSystem& windows,
                                   SyntheticInput& input)
    : targets_(targets), windows_(windows), input_(input) {}

void ForegroundSwitch::NaviVordergrund(int steps) {
  if (VordergrundFenster == 0) return;
  if (targets_.values != nullptr && targets_.values->NaviTyp == kAltTabKind) {
    const bool trafficShown = targets_.trafficWindow != nullptr && targets_.trafficWindow->isVisible();
    input_.AltTab(std::max(steps, 1) + (trafficShown ? 1 : 0));
    return;
  }
  // One of the program's own windows is raised through Qt, which knows it also without a display.
  if (QWidget* own = QWidget::find(static_cast<WId>(VordergrundFenster))) {
    QWidget* window = own->window();
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
    return;
  }
  windows_.activate(VordergrundFenster);
}

}  // namespace korvian
