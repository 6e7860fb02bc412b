#pragma once

#include "main/shell/main_window/gps_window.h"
#include "main/traffic/window/tmc_nachbarn.h"

namespace korvian {

// The main window's per-control values, which the traffic window's labels, boxes and tree join.
class HauptfensterSteuerwerte : public TmcSteuerwerte {
 public:
  explicit HauptfensterSteuerwerte(GPSWindow& window) : window_(window) {}
  void registerStoredObject(StoredControlObject& object) override { window_.registerStoredObject(&object); }

 private:
  GPSWindow& window_;
};

}  // namespace korvian
