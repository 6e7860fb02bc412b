#pragma once

#include "main/shell/menus/splitter_setup.h"

#include <QString>

#include <optional>

namespace korvian {

// How a window opened from a menu is placed: embedded in the main window's screen ("Emb"),
// over the main window for the touch menu (`DialogParameter` 20, "Menu"), or on its own.
enum class WindowPlacement { Embedded, TouchMenu, Free };

// What the main window's menus reach of the windows and loops that other parts own: the POI
// and traffic windows, the map and navigation windows, the welcome pages, the receiver, system
// check and virtual port dialogs, the internet operations and the GPS loop's port set-up. The
// program fills it as the parts exist; tests record the calls.
class MenuTargets {
 public:
  virtual ~MenuTargets() = default;

  // GPS loop: the ports closed for a dialog and the search of the settings menu.
  virtual void ComCheck() = 0;
  virtual void ComPortAuto() = 0;
  virtual void closeSplitterPort() = 0;
  virtual void closeVirtualPort() = 0;
  // Reads the virtual pair's driver values again; the navigation program's port (`VirtGPSNr`).
  virtual int VirtuellePorts() = 0;
  // The port search's finding for COMn (1: free for a receiver).
  virtual int PortStatus(int portNr) const = 0;
  // The splitter input the GPS loop works with.
  virtual int XPortNr() const = 0;
  virtual void setXPortNr(int port) = 0;
  // `GPSWindow.Pause`: waits while events run (0: only the pending ones).
  virtual void Pause(int ms) = 0;
  // A display refresh of the instrument window: its status lines and gauges drawn anew from the
  // current language and settings (at once while the loop is off, else with its next sentence);
  // the lines that show a value take the current language at once.
  virtual void refreshInstrumentWindow() = 0;

  // POI management.
  virtual bool poiWarningShown() const = 0;  // the mini POI display `Warnung`
  virtual void showPoiWarning() = 0;
  virtual void unloadPoiWarning() = 0;
  virtual void POIAnzeige() = 0;
  virtual void showImportWindow() = 0;  // modal; `DialogParameter` 0 import, 1 its settings

  // Traffic and POI window `TMCInfo`.
  virtual void closeTrafficWindow() = 0;
  virtual void showTrafficWindow(WindowPlacement placement) = 0;
  virtual void clearStationLogo() = 0;
  virtual void ShowBigMessage() = 0;  // the dimming window's large text 170 for 3 s

  // Map window and the window that hosts an outside navigation program.
  virtual void showMapWindow(WindowPlacement placement) = 0;
  virtual void showNavigationWindow(WindowPlacement placement) = 0;
  // Hides the map window, ends a running guidance while it is kept, and shows it modally with
  // its map calibration ticked.
  virtual void importMap() = 0;

  // Welcome pages `Demoscreen`, modeless over the main window (`DialogParameter` 1 or 2);
  // caption: the window's title, empty to leave it.
  virtual void showDemoscreen(const QString& caption) = 0;
  virtual void showReceiverDialog() = 0;      // `GPSEmpf`, modal
  virtual void showSystemCheck() = 0;         // modal
  virtual void showVirtualPortDialog() = 0;   // `EmulPort`, modal
  // The splitter's ports the user picks (starting from `current`); none when cancelled.
  virtual std::optional<SplitterWahl> askSplitterPorts(const SplitterWahl& current) = 0;
  virtual void OpenEinstellungen(int tab) = 0;

  // Internet: the fallback address of a [Links] key of `Update.ini` ("POIDownload",
  // "MapDownload", "Homepage"; empty when none is set), the update check with the support
  // report, and the about box.
  virtual QString fallbackAddress(const QString& linkKey) const = 0;
  virtual void updateCheckWithReport() = 0;
  // The maker's web address (the KML's logo); none when empty.
  virtual QString makerServer() const = 0;
  virtual void showAboutBox() = 0;

  // Opens a file or an http(s) address with the desktop's associated program; false when
  // nothing could open it (no such file, no program for it).
  virtual bool ProgrammStarten(const QString& target) = 0;

  // The tray icon comes down.
  virtual void removeTrayIcon() = 0;
};

}  // namespace korvian
