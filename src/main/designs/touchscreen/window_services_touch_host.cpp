/*
 * Answers the touch form's requests by passing them on to the window services, the window system,
 * the dimming window and the main window. It keeps no state of its own beyond references to these
 * four, which must outlive it. What the program itself has to supply comes in through
 * std::function members that may be set after construction. While one is unset, the request does
 * nothing or returns an empty or false result, so the form can call at any time.
 */
#include "main/designs/touchscreen/window_services_touch_host.h"

#include "main/designs/dimming/screen_dimming.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/player/player_command_start.h"
#include "main/shell/window_services/window_services.h"
#include "platform/formats/file_version.h"

#include <QApplication>
#include <QWidget>

namespace korvian {

WindowServicesTouchHost::WindowServicesTouchHost(GPSWindow& window, WindowServices& services, WindowSystem& windows,
                                                 Abdunklung& dimming)
    : window_(window), services_(services), windows_(windows), dimming_(dimming) {}

QRect WindowServicesTouchHost::screenArea() { return services_.BildschirmBereich(); }

bool WindowServicesTouchHost::compositing() const { return windows_.compositing(); }

// QWidget::winId() creates the native window if there is none yet, so this also works on a form
// that has not been shown.
void WindowServicesTouchHost::skipTaskbar(QWidget& form) { windows_.skipTaskbar(form.winId()); }

void WindowServicesTouchHost::FensterAlpha(QWidget& form, qint32 colourKey, int alpha, int flags) {
  services_.transparency.FensterAlpha(form.winId(), colourKey, alpha, flags);
}

void WindowServicesTouchHost::makeTopmost(QWidget& form) { form.raise(); }

WindowHandle WindowServicesTouchHost::activeWindow() const { return windows_.activeWindow(); }

// Uses internalWinId(), which, unlike winId(), does not create a native window for each widget
// asked. Widgets without one report 0 and are passed over, so a zero handle never counts as the
// program's own.
bool WindowServicesTouchHost::ownWindow(WindowHandle window) const {
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->internalWinId() != 0 && widget->internalWinId() == window) return true;
  }
  return false;
}

WindowHandle WindowServicesTouchHost::VordergrundFenster() const { return services_.foreground.VordergrundFenster; }

void WindowServicesTouchHost::setVordergrundFenster(WindowHandle window) { services_.foreground.VordergrundFenster = window; }

void WindowServicesTouchHost::NaviVordergrund(int steps) { services_.foreground.NaviVordergrund(steps); }

WindowHandle WindowServicesTouchHost::FensterSuchen(const QString& pattern) { return services_.FensterSuchen(pattern, 0); }

// The receiver knows windows by title, so the handle is looked up among the current client
// windows. If the window has closed in the meantime, the command is dropped.
void WindowServicesTouchHost::FensterBefehl(WindowHandle window, qint32 wert) {
  if (!fensterBefehl) return;
  for (const ClientWindow& fenster : windows_.clientWindows()) {
    if (fenster.handle == window) {
      fensterBefehl(fenster.title, wert);
      return;
    }
  }
}

WindowHandle WindowServicesTouchHost::NaviFenster() { return services_.NaviFensterSuchen(kWindowWanted); }

void WindowServicesTouchHost::activate(WindowHandle window) { windows_.activate(window); }

void WindowServicesTouchHost::TastenSenden(const QString& keys) { services_.input.TastenSenden(keys, 0); }

void WindowServicesTouchHost::ProgrammStarten(const QString& command) { PlayerCommandStart(nullptr).ProgrammStarten(command); }

void WindowServicesTouchHost::Form_KeyDown(int keyCode, int shift) {
  if (services_.targets.keyDown) services_.targets.keyDown(keyCode, shift);
}

void WindowServicesTouchHost::StarteMenu() {
  if (startMenu) startMenu();
}

void WindowServicesTouchHost::fontDialog() {
  if (formatFont) formatFont();
}

// Without a supplier the result is a null pixmap, which callers can test with isNull().
QPixmap WindowServicesTouchHost::trayPicture() {
  return services_.targets.trayPicture ? services_.targets.trayPicture() : QPixmap();
}

// Both are needed: the timer alone may run without GPS, and the flag alone does not show that the
// loop is ticking.
bool WindowServicesTouchHost::gpsLoopRuns() const {
  return window_.values().GPSAktiv && window_.timer(MainTimer::AblaufTimer).isActive();
}

void WindowServicesTouchHost::hideDimming() { dimming_.window().hide(); }

void WindowServicesTouchHost::startDimming() { dimming_.startDimming(); }

QString WindowServicesTouchHost::DateiBeschreibung(const QString& file) { return SystemAPI::DateiBeschreibung(file); }

}  // namespace korvian
