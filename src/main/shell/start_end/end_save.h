#pragma once

#include "main/shell/gps_values/gps_fix.h"

#include <array>

namespace korvian {

class GPSWindow;

// What the save at program end needs of the windows and stores that other parts own; each
// part implements its member (tests use a fake).
class EndSaveParts {
 public:
  virtual ~EndSaveParts() = default;
  // The tray icon's double click when the program sits in the tray; the traffic window back to
  // its normal state.
  virtual void leaveTray() = 0;
  virtual void normaliseTrafficWindow() = 0;
  // Loads the normal design back when the night or the second design is loaded.
  virtual void loadNormalDesignBack() = 0;
  // Ends the embedded view.
  virtual void endEmbeddedView() = 0;
  // Releases the location-service object.
  virtual void releaseLocationService() = 0;
  virtual bool otherInstanceRunning() const = 0;
  // The four speedometer geometry values.
  virtual std::array<double, 4> speedometerGeometry() const = 0;
  virtual const GpsFix& currentFix() const = 0;
  // Writes the traffic and POI messages for the next start.
  virtual void saveTrafficMessages() = 0;
};

// Saves the program's state. Mode 0 (program end, or a reset while EinstBehalten is cleared):
// windows back to normal, ports closed, settings, menu ticks, track points, program and
// per-control values, screen saver, gamma and clock restored, messages saved. Mode 1 (suspend):
// only the settings, the version, the menu ticks and the track points. A failing step writes
// "Err: <number> / Save" to the debug log and the save goes on.
void EndeSpeichern(GPSWindow& window, EndSaveParts& parts, int mode);

}  // namespace korvian
