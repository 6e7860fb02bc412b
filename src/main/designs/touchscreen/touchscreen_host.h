#pragma once

#include "platform/display/window_system.h"

#include <QPixmap>
#include <QRect>
#include <QString>

class QWidget;

namespace korvian {

// What the touch form needs of the window services, the players and the main window's other
// parts. The program joins the real ones; tests use a recording fake.
class TouchscreenHost {
 public:
  virtual ~TouchscreenHost() = default;

  // `SystemAPI.BildschirmBereich`: the monitor of the main window, in twips.
  virtual QRect screenArea() = 0;
  // Whether a compositing manager runs (opacity shows only then).
  virtual bool compositing() const = 0;
  // Keeps the shown form out of taskbars and pagers.
  virtual void skipTaskbar(QWidget& form) = 0;
  // `SystemAPI.FensterAlpha` on the form (flags of AlphaFlags).
  virtual void FensterAlpha(QWidget& form, qint32 colourKey, int alpha, int flags) = 0;
  // Raises the form above all other windows.
  virtual void makeTopmost(QWidget& form) = 0;

  // The window that has the focus, and whether it is one of this program's windows.
  virtual WindowHandle activeWindow() const = 0;
  virtual bool ownWindow(WindowHandle window) const = 0;
  // `VordergrundFenster` and `SystemAPI.NaviVordergrund`.
  virtual WindowHandle VordergrundFenster() const = 0;
  virtual void setVordergrundFenster(WindowHandle window) = 0;
  virtual void NaviVordergrund(int steps) = 0;
  // `SystemAPI.FensterSuchen` (case-insensitive) and the running navigation program's window.
  virtual WindowHandle FensterSuchen(const QString& pattern) = 0;
  virtual WindowHandle NaviFenster() = 0;
  // A window command (WM_COMMAND with `wert`) to a window found by FensterSuchen.
  virtual void FensterBefehl(WindowHandle window, qint32 wert) = 0;
  // Activates a window (the program's own by its title).
  virtual void activate(WindowHandle window) = 0;
  // `SystemAPI.TastenSenden` to the window that has the focus, without delay.
  virtual void TastenSenden(const QString& keys) = 0;
  // Starts a command text (split into program and arguments, never through a shell).
  virtual void ProgrammStarten(const QString& command) = 0;

  // `GPSWindow.Form_KeyDown`.
  virtual void Form_KeyDown(int keyCode, int shift) = 0;
  // `GPSWindow.StarteMenu`: the start-menu pages.
  virtual void StarteMenu() = 0;
  // `GPSWindow.MTMaus_Click(2)`: the font dialog on `EditControl`.
  virtual void fontDialog() = 0;

  // Whether a media player runs, its title (`PlayerTitel`) and the user's pause.
  virtual bool playerRunning() = 0;
  virtual QString PlayerTitel() const = 0;
  virtual bool PlayerPause() const = 0;
  // The tray icon's picture (`GPSWindow.TrayBild`).
  virtual QPixmap trayPicture() = 0;
  // Whether the GPS loop runs (`GPSVerbunden` and `AblaufTimer` enabled).
  virtual bool gpsLoopRuns() const = 0;

  // The dimming window: hidden while the menu opens at night, dimming again after auto-hide.
  virtual void hideDimming() = 0;
  virtual void startDimming() = 0;
  // The file description of a program file; empty when it has none.
  virtual QString DateiBeschreibung(const QString& file) = 0;
};

}  // namespace korvian
