#pragma once

#include "main/designs/design_host.h"

#include <functional>

namespace korvian {

class GPSWindow;
class GpsConnectionParts;
class TrafficWindowParts;

// The designs' neighbours in the program: the screen area of the window's monitor and the GPS
// menus and the traffic window's relayout are real; docking, the tray icon and the GPS loop's
// redraw pass are stand-ins until the program joins those parts (each writes one debug line).
class ProgramDesignHost : public DesignHost {
 public:
  using StandIn = std::function<void(const char*)>;
  ProgramDesignHost(GPSWindow& window, GpsConnectionParts& gps, TrafficWindowParts& traffic, StandIn standIn)
      : window_(window), gps_(gps), traffic_(traffic), standIn_(std::move(standIn)) {}

  QRect BildschirmBereich() override;
  void Vollbild(bool, int) override { standIn_("Vollbild"); }
  bool trayAvailable() const override { return false; }
  bool trayIconShown() const override { return false; }
  void showTrayIcon() override { standIn_("TrayIcon"); }
  void restoreFromTray() override { standIn_("restoreFromTray"); }
  void Ablauf() override { standIn_("Ablauf"); }
  bool logPlayback() const override { return false; }
  void MGPS_Click(int index) override;
  void MLOG_Click(int index) override;
  void rebuildTrafficWindow() override;
  void normaliseTrafficWindow() override;

 private:
  GPSWindow& window_;
  GpsConnectionParts& gps_;
  TrafficWindowParts& traffic_;
  StandIn standIn_;
};

}  // namespace korvian
