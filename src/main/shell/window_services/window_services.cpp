/*
 * Builds the separate window services around one shared set of targets and one window layer, and
 * adds the small services that need only the main window, the pointer timer or the touch bar. The
 * parts refer to the targets kept in this object, so both must live equally long. Missing windows,
 * timers or callbacks make the step concerned do nothing.
 */
#include "main/shell/window_services/window_services.h"

#include "common/vb/vb_rounding.h"
#include "main/shell/main_window/gps_window.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace korvian {
namespace {

constexpr int kHidePointerCheck = 251;  // "Mauszeiger ausblenden"
constexpr int kTouchStartMode = 3;      // loaded by the window services

}  // namespace

WindowServiceTargets targetsOf(GPSWindow& window) {
  WindowServiceTargets targets;
  targets.mainWindow = &window;
  targets.values = &window.values();
  // Holds the window by reference, so the targets must not be used after the window is gone.
  targets.setMenuVisible = [&window](MenuArray array, int index, bool visible) {
    window.setMenuVisible(array, index, visible);
  };
  targets.pointerTimer = &window.timer(MainTimer::Maustimer);
  return targets;
}

WindowServices::WindowServices(WindowSystem& windows, WindowServiceTargets serviceTargets,
                               MonitorTabelle::ScreenSource screens, SyntheticInput::Wait wait)
    : targets(std::move(serviceTargets)),
      monitors(std::move(screens)),
      input(windows, std::move(wait)),
      foreground(targets, windows, input),
      fullScreen(targets, windows, monitors),
      transparency(targets, windows),
      tray(targets),
      hotKeys(targets, windows),
      windows_(windows) {}

QRect WindowServices::BildschirmBereich() {
  if (targets.mainWindow == nullptr) return {};
  return monitors.BildschirmBereich(targets.mainWindow->frameGeometry().topLeft() * kTwipsPerPixel);
}

int WindowServices::TaskleisteHoehe() const {
  const QScreen* screen =
      targets.mainWindow != nullptr ? targets.mainWindow->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return 0;
  // Only heights count, so a panel at the left or right edge adds nothing.
  return screen->geometry().height() - screen->availableGeometry().height();
}

void WindowServices::AllesNeuZeichnen() const {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) window->repaint();
  }
}

void WindowServices::MauszeigerZeigen() {
  QWidget* main = targets.mainWindow;
  if (main == nullptr) return;
  if (main->cursor().shape() == Qt::BlankCursor) {
    if (targets.pointerTimer != nullptr) targets.pointerTimer->stop();
    main->unsetCursor();
  }
  if (targets.values == nullptr || targets.pointerTimer == nullptr) return;
  // A list too short to hold the check counts as not ticked. Starting a running timer begins its
  // interval again.
  const QList<bool>& checks = targets.values->settings.EinstCheck;
  if (kHidePointerCheck < checks.size() && checks[kHidePointerCheck]) targets.pointerTimer->start();
}

void WindowServices::TouchscreenZeigen(bool show) {
  if (targets.touchBar) targets.touchBar(show, show ? kTouchStartMode : 0);
  if (!show && targets.mainWindow != nullptr && targets.mainWindow->isHidden()) {
    targets.mainWindow->show();
  }
}

}  // namespace korvian
