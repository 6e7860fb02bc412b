#pragma once

#include "main/designs/instrument/design_host.h"

namespace korvian {

class GPSWindow;
class GpsConnectionParts;
class TrafficWindowParts;
class WindowServiceParts;

// The designs' neighbours in the program: the screen area of the window's monitor, docking,
// the tray icon, the GPS loop's redraw pass and menus, and the traffic window's relayout.
class ProgramDesignHost : public DesignHost {
 public:
  ProgramDesignHost(GPSWindow& window, GpsConnectionParts& gps, TrafficWindowParts& traffic,
                    WindowServiceParts& services)
      : window_(window), gps_(gps), traffic_(traffic), services_(services) {}

  QRect BildschirmBereich() override;
  void Vollbild(bool on, int mode) override;
  bool trayAvailable() const override;
  bool trayIconShown() const override;
  void showTrayIcon() override;
  void restoreFromTray() override;
  void Ablauf() override;
  bool logPlayback() const override;
  void MGPS_Click(int index) override;
  void MLOG_Click(int index) override;
  void rebuildTrafficWindow() override;
  void normaliseTrafficWindow() override;

 private:
  GPSWindow& window_;
  GpsConnectionParts& gps_;
  TrafficWindowParts& traffic_;
  WindowServiceParts& services_;
};

}  // namespace korvian
