#pragma once

#include "main/shell/main_window/apply_settings.h"

#include <QString>

#include <array>

namespace korvian {

class GPSWindow;

// What loading the settings needs of the design and touch parts besides applying them.
class SettingsLoadParts : public ApplySettingsParts {
 public:
  // The touch bar reads Touchmenu.ini anew when it is shown next.
  virtual void unloadTouchBar() = 0;
  virtual void setSpeedometerGeometry(const std::array<double, 4>& values) = 0;
  virtual void gdiInit() = 0;
};

// Loads the numbered settings. Reg 0 (start-up, designFile empty): defaults of the catalogue,
// then the store, the upgrades of older stored versions, counters and last position. Reg 3
// (after a design file was read into the arrays): installs the design's files. Both then load
// the pictures, record the layout ratios and apply the settings. Failures up to the layout are
// reported in one box; those of applying reach the caller.
void INILaden(GPSWindow& window, SettingsLoadParts& parts, const QString& designFile, int Reg);

}  // namespace korvian
