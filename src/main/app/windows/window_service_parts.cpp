/*
 * Builds the window services, the dimming window and the touch form over one window layer, and
 * links them to the main window through the callbacks in `services_.targets`. Key and tray
 * handlers arrive later through the setters and are looked up at each call. The gamma layer is
 * published in the program values on construction and withdrawn on destruction.
 */
#include "main/app/windows/window_service_parts.h"

#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/window_control.h"
#include "platform/display/x11_window_system.h"

#include <QGuiApplication>

namespace korvian {
namespace {

constexpr int kTestDimmingMs = 3000;

}  // namespace

std::unique_ptr<DisplayGamma> programDisplayGamma() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  return std::make_unique<XRandRDisplayGamma>();
}

WindowServiceParts::WindowServiceParts(GPSWindow& window, std::unique_ptr<DisplayGamma> gamma)
    : WindowServiceParts(window, std::make_unique<X11WindowSystem>(), std::move(gamma)) {}

// The layers come first because the services, the dimming and the touch form are built on them.
// Initialization follows the order of the members in the class, so reordering those would hand out
// unset pointers.
WindowServiceParts::WindowServiceParts(GPSWindow& window, std::unique_ptr<WindowSystem> windows,
                                       std::unique_ptr<DisplayGamma> gamma)
    : window_(window),
      windows_(std::move(windows)),
      gamma_(std::move(gamma)),
      services_(*windows_, targetsOf(window)),
      dimmingHost_(services_, *windows_, window,
                   [this](int keyCode, int shift) {
                     // Tested at the time of the key press, since no handler is set yet during
                     // construction.
                     if (services_.targets.keyDown) services_.targets.keyDown(keyCode, shift);
                   }),
      dimming_(dimmingHost_, window.values().settings, gamma_.get()),
      touch_(window, services_, *windows_, dimming_) {
  // The tray frame the housekeeping set; the program's icon before the first one.
  services_.targets.trayPicture = [this] {
    const WindowControl* tray = window_.control(QStringLiteral("TrayBild"));
    const QPixmap frame = tray != nullptr ? tray->pixmap() : QPixmap();
    return frame.isNull() ? window_.windowIcon().pixmap(32) : frame;
  };
  services_.targets.touchBar = [this](bool load, int startMode) {
    if (load) {
      touch_.loader().load(startMode);
    } else {
      touch_.loader().unload();
    }
  };
  window.values().displayGamma = gamma_.get();
}

WindowServiceParts::~WindowServiceParts() {
  // Unloaded while the gamma layer and its host still exist. The published pointer is then cleared
  // only if it is still this object's, so a layer set by someone else stays.
  dimming_.Unload();
  if (window_.values().displayGamma == gamma_.get()) window_.values().displayGamma = nullptr;
}

void WindowServiceParts::setKeyHandler(std::function<void(int, int)> keyDown) {
  services_.targets.keyDown = std::move(keyDown);
}

void WindowServiceParts::setTrayHandler(std::function<void(int, int, int, int)> mouseMove) {
  services_.targets.trayMouseMove = std::move(mouseMove);
}

void WindowServiceParts::leaveTray() {
  if (services_.tray.shown()) restoreFromTray();
}

void WindowServiceParts::restoreFromTray() {
  // Replays the icon's double click by passing its code as the x argument, the place where the
  // tray handler expects the event. Without a handler nothing happens.
  if (services_.targets.trayMouseMove) services_.targets.trayMouseMove(0, 0, TraySymbol::kDoubleClick, 0);
}

void WindowServiceParts::testDimming(const std::function<void(int)>& pause) {
  // Called directly instead of waiting for the timer, so both steps are done before the pause
  // begins.
  dimming_.Dunkel_Timer();
  dimming_.Dunkel_Timer();
  pause(kTestDimmingMs);
  dimming_.Unload();
}

}  // namespace korvian
