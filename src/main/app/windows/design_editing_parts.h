#pragma once

#include "main/app/traffic_poi/traffic_station_memory.h"
#include "main/designs/instrument/design_editing_host.h"
#include "main/designs/instrument/design_menu.h"
#include "main/designs/instrument/design_switch.h"
#include "main/designs/instrument/format_menu.h"
#include "main/designs/instrument/layout_editing.h"

#include <QPointer>

#include <functional>

namespace korvian {

class GPSWindow;
class InstrumentDesign;
class SettingsLoadParts;
class WindowServiceParts;
struct VerkehrsZustand;

// Editing the instrument window by mouse, its format popup and its design menu in the program,
// over the window services, the touch form, the settings loader and the traffic state's
// station table. The settings dialog, its application, the keys, the start menu and the
// orderly end live in other parts: they plug in below (nothing happens while one is not given).
class DesignEditingParts final : public DesignEditingHost {
 public:
  DesignEditingParts(GPSWindow& window, InstrumentDesign& design, WindowServiceParts& services,
                     SettingsLoadParts& settingsLoader, VerkehrsZustand& verkehr);

  // Fills the dispatchers of MOber, MBilder and MTMaus.
  void connectMenus();

  DesignSwitch& designSwitch() { return switch_; }
  FormatMenu& format() { return format_; }

  std::function<void()> startMenu;
  std::function<void(int keyCode, int shift)> keyDown;
  std::function<void()> openSettings;
  std::function<void()> applySettings;
  std::function<void()> orderlyEnd;

  // DesignEditingHost
  void popupMenu(QMenu& menu) override;
  void StarteMenu() override;
  void touchMenu(int leftPage, int rightPage) override;
  void Form_KeyDown(int keyCode, int shift) override;
  void OpenEinstellungen() override;
  void EinstUmsetzen() override;
  void programEnd() override;
  void loadDesignSettings(const QString& designFile) override;
  void TransparenzSchalten(bool on) override;
  void windowAlpha(int alpha) override;
  bool windowExists(const QString& title) override;
  void showHint(const QString& text, int ms) override;
  void MauszeigerZeigen() override;
  void TouchscreenZeigen() override;
  void unloadDimming() override;
  StationMemory* stationMemory() override { return &stations_; }

 private:
  GPSWindow& window_;
  WindowServiceParts& services_;
  SettingsLoadParts& settingsLoader_;
  TrafficStationMemory stations_;
  QPointer<QWidget>& editControl_;
  FormatMenu format_;
  LayoutEditing editing_;
  DesignSwitch switch_;
  DesignMenu menu_;
};

}  // namespace korvian
