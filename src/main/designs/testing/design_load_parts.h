/*
 * Lets a test run the settings loader against a real InstrumentDesign: arranging, drawing and
 * geometry are passed on to it, while the other requests are swallowed.
 */
#pragma once

#include "main/designs/instrument/instrument_design.h"
#include "main/shell/main_window/settings_loading.h"

namespace korvian::testing {

// The settings loader's parts as the program joins them to the designs; the rest does nothing.
class DesignLoadParts : public SettingsLoadParts {
 public:
  // Keeps only a reference, so the design has to outlive this object; a local instance around one
  // loading call is enough.
  explicit DesignLoadParts(InstrumentDesign& design) : design_(design) {}
  void switchTransparency() override {}
  void arrangeControls() override { design_.layout().OrdneControls(); }
  void drawGdiParts() override { design_.drawing().GDIZeichnen(); }
  // The loader is always told that no night design is loaded.
  bool nightDesignLoaded() const override { return false; }
  void unloadDimmingWindow() override {}
  void restartGpsLoop() override {}
  void stopInternetTrafficReplay() override {}
  void unloadTouchBar() override {}
  void setSpeedometerGeometry(const std::array<double, 4>& v) override { design_.geometry = {v[0], v[1], v[2], v[3]}; }
  void gdiInit() override { design_.drawing().GDIInit(); }

 private:
  InstrumentDesign& design_;
};

}  // namespace korvian::testing
