#pragma once

#include "main/designs/design_host.h"

#include <functional>

namespace korvian {

class GPSWindow;
class GpsConnectionParts;
class TrafficWindowParts;
class WindowServiceParts;

// The designs' neighbours in the program: the screen area of the window's monitor, docking,
// the tray icon, the GPS menus and the traffic window's relayout are real; the GPS loop's
// redraw pass is a stand-in until the program joins it (it writes one debug line).
class ProgramDesignHost : public DesignHost {
 public:
  using StandIn = std::function<void(const char*)>;
  ProgramDesignHost(GPSWindow& window, GpsConnectionParts& gps, TrafficWindowParts& traffic,
                    WindowServiceParts& services, StandIn standIn)
      : window_(window), gps_(gps), traffic_(traffic), services_(services), standIn_(std::move(standIn)) {}

  QRect BildschirmBereich() override;
  void Vollbild(bool on, int mode) override;
  bool trayAvailable() const override;
  bool trayIconShown() const override;
  void showTrayIcon() override;
  void restoreFromTray() override;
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
  WindowServiceParts& services_;
  StandIn standIn_;
};

}  // namespace korvian
