#pragma once

#include "platform/display/display_gamma.h"

#include <vector>

namespace korvian::testing {

// A display that keeps every ramp set; `display` says whether one answers.
class FakeDisplayGamma : public DisplayGamma {
 public:
  bool available() const override { return display; }
  bool writeRamp(const GammaRamp& ramp) override {
    if (!display) return false;
    ramps.push_back(ramp);
    return true;
  }

  bool display = true;
  std::vector<GammaRamp> ramps;
};

}  // namespace korvian::testing
