#pragma once

#include "main/mapwindow/track_page/track_seite.h"

namespace korvian::testing {

// The Extras menu's recording switch: counts the presses.
class AufgezeichnetesTracking final : public TrackingSchalter {
 public:
  bool trackingAktiv() const override { return aktiv; }
  void trackingEinschalten() override {
    ++gedrueckt;
    aktiv = true;
  }
  bool aktiv = false;
  int gedrueckt = 0;
};

}  // namespace korvian::testing
