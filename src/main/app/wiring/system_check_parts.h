#pragma once

#include "main/navlink/program_settings/navi_configuration.h"
#include "main/navlink/system_check/system_check.h"

namespace korvian {

class GPSWindow;
class GpsConnectionParts;
class Mixer;
class TemplateEnvironment;

// The system check in the program: its dialog over the main window with the loop's values,
// the navigation programs' writers, the mixer and the Wine prefix of the settings, and the
// balance of the command line's "/balance".
class SystemCheckParts {
 public:
  SystemCheckParts(GPSWindow& window, GpsConnectionParts& gps, Mixer& mixer, const TemplateEnvironment& templates);

  // The settings menu's "System-Check", modal over the main window.
  void showSystemCheck();
  // Equalises left and right of output `device`; asks first unless the day's distance is -999.
  void Balance(int device);

  // What the dialog works with, read now.
  SystemCheckTeile teile();

 private:
  SystemCheckWerte werte() const;
  // The integrated navigation program as stored (`NavigationEXE`, `NavigationID`), which the
  // check's writers and its undo change, into the program's values and the map menu's item.
  void integrationUebernehmen();

  GPSWindow& window_;
  GpsConnectionParts& gps_;
  Mixer& mixer_;
  const TemplateEnvironment& templates_;
  NaviKonfiguration schreiber_;
};

}  // namespace korvian
