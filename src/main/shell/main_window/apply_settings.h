#pragma once

namespace korvian {

class GPSWindow;

// What applying the settings needs of the parts that own the design, the dimming and the GPS
// loop; each part implements its member (tests use a fake).
class ApplySettingsParts {
 public:
  virtual ~ApplySettingsParts() = default;
  virtual void switchTransparency() = 0;       // the window transparency of the settings
  virtual void arrangeControls() = 0;          // lays the controls out anew
  virtual void drawGdiParts() = 0;             // the anti-aliased parts of the window
  virtual bool nightDesignLoaded() const = 0;
  virtual void unloadDimmingWindow() = 0;
  virtual void restartGpsLoop() = 0;           // the connected loop takes the new settings
  virtual void stopInternetTrafficReplay() = 0;  // `InternetTMCStatus` := 0
};

// Makes the running program follow its numbered settings: visibility of the controls, drawing
// mode, gamma, screen saver, mouse pointer, speech profile, time zone, GeoID and the track
// recording filter. A failing step is skipped.
void EinstUmsetzen(GPSWindow& window, ApplySettingsParts& parts);

}  // namespace korvian
