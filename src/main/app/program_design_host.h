#pragma once

#include "main/designs/design_host.h"

#include <functional>

namespace korvian {

class GPSWindow;
class GpsConnectionParts;

// The designs' neighbours in the program: the screen area of the window's monitor and the GPS
// menus are real; docking, the tray icon, the GPS loop's redraw pass and the traffic window's
// relayout are stand-ins until the program joins those parts (each writes one debug line).
class ProgramDesignHost : public DesignHost {
 public:
  using StandIn = std::function<void(const char*)>;
  ProgramDesignHost(GPSWindow& window, GpsConnectionParts& gps, StandIn standIn)
      : window_(window), gps_(gps), standIn_(std::move(standIn)) {}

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
  void rebuildTrafficWindow() override { standIn_("INITForm"); }

 private:
  GPSWindow& window_;
  GpsConnectionParts& gps_;
  StandIn standIn_;
};

}  // namespace korvian
