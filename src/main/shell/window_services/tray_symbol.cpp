/*
 * Shows the main window's tray icon and turns its activations into trayMouseMove calls, reading
 * picture, caption and handler from the shared targets at the moment each is needed.
 */
#include "main/shell/window_services/tray_symbol.h"

#include <QWidget>

namespace korvian {

TraySymbol::TraySymbol(const WindowServiceTargets& targets) : targets_(targets) {
  connect(&icon_, &QSystemTrayIcon::activated, this, &TraySymbol::activated);
}

bool TraySymbol::TrayIcon() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  // Runs before show, so the icon appears with its picture and tip already set.
  refresh();
  icon_.show();
  return true;
}

void TraySymbol::refresh() {
  if (targets_.trayPicture) icon_.setIcon(QIcon(targets_.trayPicture()));
  if (targets_.mainWindow != nullptr) {
    icon_.setToolTip(targets_.mainWindow->windowTitle().left(kTipLength));
  }
}

void TraySymbol::remove() { icon_.hide(); }

void TraySymbol::activated(QSystemTrayIcon::ActivationReason reason) {
  if (!targets_.trayMouseMove) return;
  // Other reasons, such as a single click, call nothing.
  if (reason == QSystemTrayIcon::DoubleClick) targets_.trayMouseMove(0, 0, kDoubleClick, 0);
  if (reason == QSystemTrayIcon::Context) targets_.trayMouseMove(0, 0, kContextPress, 0);
}

}  // namespace korvian
