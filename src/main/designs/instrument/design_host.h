#pragma once

#include <QRect>

namespace korvian {

// What the instrument window's layout, drawing and designs need of parts that other components
// own: the window services (screen area, docking, tray icon), the GPS loop and the traffic
// window. The program joins the real parts; tests use a recording fake.
class DesignHost {
 public:
  virtual ~DesignHost() = default;

  // Window services.
  // The screen area of the main window's monitor, in twips.
  virtual QRect BildschirmBereich() = 0;
  // Docks the window (mode 4 over the screen, 5 also in front) or ends the docked mode.
  virtual void Vollbild(bool on, int mode) = 0;
  // A system tray exists, so a hidden window can come back through its icon.
  virtual bool trayAvailable() const = 0;
  virtual bool trayIconShown() const = 0;
  // Puts the tray icon up.
  virtual void showTrayIcon() = 0;
  // Takes the tray icon down and restores the window, as a double click on the icon does.
  virtual void restoreFromTray() = 0;

  // GPS loop.
  // One evaluation pass that redraws the displays (`GPSWindow.Ablauf`).
  virtual void Ablauf() = 0;
  // Log playback is running (the recording menu pauses it, the GPS menu otherwise).
  virtual bool logPlayback() const = 0;
  virtual void MGPS_Click(int index) = 0;
  virtual void MLOG_Click(int index) = 0;

  // Traffic window: rebuilds its layout when it has been set up (`TMCInfo.INITForm`).
  virtual void rebuildTrafficWindow() = 0;
  // Traffic window: back to the normal state when it is minimised or maximised.
  virtual void normaliseTrafficWindow() = 0;
};

}  // namespace korvian
