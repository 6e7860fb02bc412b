#pragma once

#include <QString>

class QMenu;

namespace korvian {

class StationMemory;

// What the layout editing and the design menu need of parts that other components own: the
// start and touch menus, the keys, the settings dialog and its application, the window
// services, the settings loader and the station memory. The program joins the real parts;
// tests use a recording fake.
class DesignEditingHost {
 public:
  virtual ~DesignEditingHost() = default;

  // Shows a popup menu at the pointer and returns when it closed.
  virtual void popupMenu(QMenu& menu) = 0;
  // `GPSWindow.StarteMenu`: the quick start menu.
  virtual void StarteMenu() = 0;
  // The full-screen touch menu on the given pages (`TouchMenuLinks`, `TouchMenuRechts`).
  virtual void touchMenu(int leftPage, int rightPage) = 0;
  // `GPSWindow.Form_KeyDown`.
  virtual void Form_KeyDown(int keyCode, int shift) = 0;
  // `GPSWindow.OpenEinstellungen` and `GPSWindow.EinstUmsetzen`.
  virtual void OpenEinstellungen() = 0;
  virtual void EinstUmsetzen() = 0;
  // `GPSWindow.Menu_Click(16)`: the orderly end.
  virtual void programEnd() = 0;
  // `GPSWindow.INILaden` mode 3 after a design file was applied: its pictures and settings.
  virtual void loadDesignSettings(const QString& designFile) = 0;

  // Window services.
  virtual void TransparenzSchalten(bool on) = 0;
  // The main window gets the alpha without a colour key (`SystemAPI.FensterAlpha` flags 2).
  virtual void windowAlpha(int alpha) = 0;
  // Whether a visible window with this title exists (`SystemAPI.FensterSuchen`).
  virtual bool windowExists(const QString& title) = 0;
  // The hint dialog `Form3` without title bar, closing itself after `ms`.
  virtual void showHint(const QString& text, int ms) = 0;
  // `SystemAPI.MauszeigerZeigen`: a hidden pointer shows again, its hide timer restarts.
  virtual void MauszeigerZeigen() = 0;
  // `SystemAPI.TouchscreenZeigen`: the touch control bar.
  virtual void TouchscreenZeigen() = 0;
  // The dimming window `Abdunklung` unloads (its dimming factor back to 1).
  virtual void unloadDimming() = 0;

  // The TMC receiver's station memory; null while the traffic side is not there.
  virtual StationMemory* stationMemory() = 0;
};

}  // namespace korvian
