#pragma once

#include "main/shell/gps_values/gps_fix.h"
#include "main/shell/start_end/end_save.h"
#include "main/shell/main_window/settings_loading.h"

#include <QString>

namespace korvian {

// What the start-up, the orderly end and the command-line switches need of the windows and
// loops that other parts own (designs, GPS loop, POI, internet, media players, hint dialogs).
// Each part implements its members; the program runs with stand-ins until they exist, and tests
// use a recording fake. The order and the conditions of the calls are the start-up's.
class StartParts : public SettingsLoadParts, public EndSaveParts {
 public:
  // The current fix, to set the default position and the kilometres of the day.
  virtual GpsFix& fix() = 0;

  // Start-up.
  virtual bool roadRunnerWindowExists() = 0;            // a car-PC front end runs
  virtual void loadTrafficWindow() = 0;                 // before its stored values are read
  virtual void DesignLaden(const QString& file) = 0;    // loads a design file
  virtual void OrdneControls() = 0;                     // lays the controls out
  virtual void MOber_Click(int index) = 0;              // 4 full screen, 7 second design
  virtual void EmbView(bool on) = 0;                    // the embedded view
  virtual void housekeepingTick() = 0;                  // one tick of `SplitterTimer`
  virtual void TouchscreenZeigen() = 0;                 // the touch control bar
  virtual void MPOI_Click(int index) = 0;               // 2 mini POI display, 3 POI management
  virtual bool GDIBereit() const = 0;                   // the drawing objects are ready
  virtual void showWelcomePages() = 0;                  // modal, `DialogParameter` 0
  virtual bool InternetVerbunden() = 0;
  virtual void fetchUpdateFile(const QString& target) = 0;  // asynchronous, target tag 3
  virtual int loadTrafficMessages() = 0;                // returns `MeldungsAnzahl`
  virtual void showSpeedCameraHint() = 0;               // the hint dialog with parameter 250
  virtual void StarteMenu() = 0;                        // the quick start menu
  virtual void MGPS_Click(int index) = 0;               // 2 connects or disconnects

  // Orderly end.
  virtual void writePositionLink() = 0;                 // the [GPS_URL] link once more
  virtual void GPS_Tracking(bool upload, bool final) = 0;
  virtual bool logRecording() const = 0;
  virtual void MLOG_Click(int index) = 0;               // 2 stops a recording
  virtual void quitMediaPlayers() = 0;                  // check 244
  virtual void playerTick() = 0;                        // one tick of `PlayerTimer`
  virtual void SoundVol(int percent) = 0;               // wave volume of device 0
  virtual void unloadOtherWindows() = 0;                // every window but the main one

  // Suspend and resume.
  virtual void resetTouchInterface() = 0;  // touch menu values -1, no bar, touch window unloaded
  virtual void gpsEmpfangUnterbrochen() = 0;  // the GPS ports closed: nothing received stays shown
  virtual bool mapWindowLoaded() const = 0;
  virtual void mapWindowAwake(bool awake) = 0;          // its map timer and server events

  // Command-line switches.
  virtual bool InternetUpdate(int mode) = 0;            // mode 1: is the server reachable
  virtual bool DateiHochladen(const QString& file, const QString& folder) = 0;
  virtual void Balance(int device) = 0;                 // both channels to the louder one
  virtual bool ComPortAuto() = 0;                       // finds and opens the GPS port
  virtual void reprogramReceiver(bool sirf) = 0;        // "NMEA - GGA+VTG" with or without SiRF
  virtual void unloadTrafficWindow() = 0;
};

}  // namespace korvian
