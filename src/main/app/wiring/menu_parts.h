#pragma once

#include "main/shell/menus/key_rules.h"
#include "main/shell/menus/menu_targets.h"
#include "main/shell/start_end/about_box.h"
#include "platform/serial/forwarding_setup.h"

#include <functional>
#include <memory>

namespace korvian {

class GPSWindow;
class GpsConnectionParts;
class HousekeepingParts;
class InternetParts;
class Kartenfenster;
class SettingsWindow;
class SystemCheckParts;
class TemplateEnvironment;
class TrafficWindowParts;
class NaviWindowParts;
class NoticeChannel;
class PoiParts;
class PoiWarnungParts;
class WindowServiceParts;
class DemoscreenOpener;

// What the main window's menus and keys reach in the program: the GPS connection's port
// set-up, the speech queue, the splitter dialog, command texts and the desktop's opener are
// real, as are the map window, the receiver, virtual pair, system check and settings dialogs,
// the about box, the internet items, the navigation window and the POI windows.
class MenuParts final : public MenuTargets, public KeyTargets {
 public:
  MenuParts(GPSWindow& window, GpsConnectionParts& gps, NoticeChannel& notices, Kartenfenster& karte,
            InternetParts& internet, TrafficWindowParts& traffic, const TemplateEnvironment& templates,
            SettingsWindow& settings, SystemCheckParts& systemCheck, WindowServiceParts& windowServices,
            DemoscreenOpener& demoscreens, NaviWindowParts& naviWindow);

  // The splitter the GPS loop brings up, reached once the start-up has made the port access.
  SplitterAufbau& loopSplitter() { return loopSplitter_; }
  // The media players the player keys drive.
  void setPlayers(PlayerControl* players) { players_ = players; }
  // The POI store behind the POI menu.
  void setPoi(PoiParts* poi) { poi_ = poi; }
  // The POI warning window of POI menu item 2.
  void setPoiWarnung(PoiWarnungParts* warnung) { poiWarnung_ = warnung; }
  void setHousekeeping(HousekeepingParts* housekeeping) { housekeeping_ = housekeeping; }
  // The instrument window's drawing of its labels (`GDIZeichnen`).
  void setZeichnen(std::function<void()> zeichnen) { zeichnen_ = std::move(zeichnen); }

  // MenuTargets
  void ComCheck() override;
  void ComPortAuto() override;
  void closeSplitterPort() override;
  void closeVirtualPort() override;
  int VirtuellePorts() override;
  int PortStatus(int portNr) const override;
  int XPortNr() const override;
  void setXPortNr(int port) override;
  void Pause(int ms) override;
  void refreshInstrumentWindow() override;
  bool poiWarningShown() const override;
  void showPoiWarning() override;
  void unloadPoiWarning() override;
  void POIAnzeige() override;
  void showImportWindow() override;
  void closeTrafficWindow() override;
  void showTrafficWindow(WindowPlacement placement) override;
  void clearStationLogo() override;
  void ShowBigMessage() override;
  void showMapWindow(WindowPlacement placement) override;
  void showNavigationWindow(WindowPlacement placement) override;
  void importMap() override;
  void showDemoscreen(const QString& caption) override;
  void showReceiverDialog() override;
  void showSystemCheck() override;
  void showVirtualPortDialog() override;
  std::optional<SplitterWahl> askSplitterPorts(const SplitterWahl& current) override;
  void OpenEinstellungen(int tab) override;
  QString fallbackAddress(const QString& linkKey) const override;
  void updateCheckWithReport() override;
  QString makerServer() const override;
  void showAboutBox() override;
  bool ProgrammStarten(const QString& target) override;
  void removeTrayIcon() override;

  // KeyTargets
  bool touchBarShown() const override;
  void TouchscreenZeigen(bool show) override;
  void navigationWindowAlpha() override;
  void repeatLastAnnouncement() override;
  void GPS_Tracking(bool upload, bool final) override;
  void announceNavigationAgain() override;
  void startCommand(const QString& command) override;
  void playerKey(PlayerTaste taste) override;
  int WiedergabeFaktor() const override;
  void setWiedergabeFaktor(int step) override;

 private:
  // Forwards to the GPS connection's splitter, which exists once the start-up made the ports.
  class LoopSplitter final : public SplitterAufbau {
   public:
    explicit LoopSplitter(GpsConnectionParts& gps) : gps_(gps) {}
    bool hochfahren() override;
    void herunterfahren() override;
    QString fehler() const override;

   private:
    GpsConnectionParts& gps_;
  };


  GPSWindow& window_;
  GpsConnectionParts& gps_;
  NoticeChannel& notices_;
  PlayerControl* players_ = nullptr;
  PoiParts* poi_ = nullptr;
  PoiWarnungParts* poiWarnung_ = nullptr;
  HousekeepingParts* housekeeping_ = nullptr;
  std::function<void()> zeichnen_;
  Kartenfenster& karte_;
  InternetParts& internet_;
  TrafficWindowParts& traffic_;
  const TemplateEnvironment& templates_;
  SettingsWindow& settings_;
  SystemCheckParts& systemCheck_;
  WindowServiceParts& windowServices_;
  DemoscreenOpener& demoscreens_;
  NaviWindowParts& naviWindow_;
  std::unique_ptr<AboutBox> aboutBox_;
  LoopSplitter loopSplitter_;
};

}  // namespace korvian
