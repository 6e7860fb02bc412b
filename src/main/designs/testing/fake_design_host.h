/*
 * Answers the designs from plain members that a test may set beforehand, and writes their requests
 * to `calls` in the order they arrive. The tray is the one part with a state of its own: showing
 * and restoring flip the flag that trayIconShown reports.
 */
#pragma once

#include "main/designs/instrument/design_host.h"

#include <QStringList>

namespace korvian::testing {

// Records what the designs ask of the window services, the GPS loop and the traffic window.
class FakeDesignHost : public DesignHost {
 public:
  QRect BildschirmBereich() override { return screen; }
  void Vollbild(bool on, int mode) override {
    calls.append(QStringLiteral("Vollbild %1 %2").arg(on ? 1 : 0).arg(mode));
  }
  bool trayAvailable() const override { return tray; }
  bool trayIconShown() const override { return trayIcon; }
  void showTrayIcon() override {
    calls.append(QStringLiteral("tray up"));
    // The flag has to follow the request, or the designs would still be told that no icon is up.
    trayIcon = true;
  }
  void restoreFromTray() override {
    calls.append(QStringLiteral("tray restore"));
    trayIcon = false;
  }
  void Ablauf() override { calls.append(QStringLiteral("Ablauf")); }
  bool logPlayback() const override { return playback; }
  void MGPS_Click(int index) override { calls.append(QStringLiteral("MGPS %1").arg(index)); }
  void MLOG_Click(int index) override { calls.append(QStringLiteral("MLOG %1").arg(index)); }
  void rebuildTrafficWindow() override { calls.append(QStringLiteral("INITForm")); }
  void normaliseTrafficWindow() override { calls.append(QStringLiteral("normaliseTrafficWindow")); }

  // Twips at 15 to the pixel, so a 1920 x 1080 screen is 28800 x 16200.
  QRect screen{0, 0, 1920 * 15, 1080 * 15};
  bool tray = false;
  bool trayIcon = false;
  bool playback = false;
  QStringList calls;
};

}  // namespace korvian::testing
