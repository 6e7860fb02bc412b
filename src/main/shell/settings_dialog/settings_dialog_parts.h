#pragma once

namespace korvian {

class HintDialog;
class TemplateEnvironment;

// What the settings dialog needs of the main window and the parts that own the embedded view,
// the GPS loop, the dimming window and the touch menu (tests use a recording fake).
class SettingsDialogParts {
 public:
  virtual ~SettingsDialogParts() = default;
  virtual void EmbView(bool on) = 0;       // leaves (false) or returns to the embedded view
  virtual void EinstUmsetzen() = 0;        // applies the settings
  virtual void StarteMenu() = 0;           // the touch start menu
  virtual bool gpsLoopRunning() const = 0;
  virtual double totalKilometres() const = 0;  // the total kilometre counter
  virtual void setTotalKilometres(double kilometres) = 0;
  virtual bool alternativeDesignActive() const = 0;
  // Shows the dimming window at the strength of value setting 242 for three seconds.
  virtual void testDimming() = 0;
  virtual const TemplateEnvironment& templates() const = 0;
  // Shows the prepared hint dialog modally.
  virtual void showHint(HintDialog& dialog) = 0;
};

}  // namespace korvian
