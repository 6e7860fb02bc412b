#pragma once

#include "main/app/windows/design_editing_parts.h"
#include "main/app/connections/gps_connection_parts.h"
#include "main/app/wiring/housekeeping_parts.h"
#include "main/app/connections/navi_link_parts.h"
#include "main/app/windows/navi_window_parts.h"
#include "main/app/wiring/internet_parts.h"
#include "main/app/windows/map_guidance_services.h"
#include "main/app/windows/map_window_parts.h"
#include "main/app/traffic_poi/poi_parts.h"
#include "main/app/traffic_poi/poi_warnung_parts.h"
#include "main/app/windows/program_design_host.h"
#include "main/app/traffic_poi/traffic_parts.h"
#include "main/app/traffic_poi/traffic_window_neighbours.h"
#include "main/app/traffic_poi/traffic_window_parts.h"
#include "main/app/wiring/traffic_navi_link.h"
#include "main/app/windows/window_service_parts.h"
#include "main/designs/instrument/instrument_design.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/start_end/start_parts.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <functional>

namespace korvian {

class DemoscreenOpener;
class GPSWindow;
class MainWindowMenus;
class PlayerParts;
class SingleInstance;
class SoundPlayer;
class SoundVolume;
class SystemCheckParts;

// The parts of the program: the fix, the traffic table with its saved form, the instance test,
// the GPS connection with its menus, the windows, the housekeeping and the wave volume. A part
// the program sets later (menus, players, volume, system check, page window) is a stand-in that
// does nothing and writes one debug line while it is not set.
class ProgramParts final : public StartParts {
 public:
  // The parts reach the servers on `sessionBus`, the program's own; `gamma` is the display's
  // gamma layer (may be null).
  ProgramParts(GPSWindow& window, const SingleInstance* instance, const ClockShift& zeit, SoundPlayer& sound,
               const dbus::ProgramBus& sessionBus, std::unique_ptr<DisplayGamma> gamma = programDisplayGamma());

  // The GPS, recording and Extras menus and the GPS timers go to the GPS connection.
  void connectGpsMenus() { gps_.connectMenus(); }
  GpsConnectionParts& gps() { return gps_; }
  // The traffic decoding and the message table it fills.
  TrafficParts& traffic() { return traffic_; }
  MeldungsListe& meldungen() { return meldungen_; }
  // The traffic window.
  TrafficWindowParts& trafficWindow() { return trafficWindow_; }
  // The POI store and its management window.
  PoiParts& poi() { return poi_; }
  // The POI warning window and the POI-guide detail sheet.
  PoiWarnungParts& poiWarnung() { return poiWarnung_; }
  void loadTrafficWindow() override { trafficWindow_.fenster(); }
  void normaliseTrafficWindow() override { trafficWindow_.normalisieren(); }
  void unloadTrafficWindow() override { trafficWindow_.entladen(); }
  // The main window's menus, for the start-up's POI items and quick start menu.
  void setMenus(MainWindowMenus* menus) { menus_ = menus; }
  // The page window, for the welcome pages at a first start.
  void setDemoscreens(DemoscreenOpener* demoscreens) { demoscreens_ = demoscreens; }
  // The main menu's orderly end, for the design editing and the end with the navigation program.
  void setOrderlyEnd(std::function<void()> end) {
    orderlyEnd_ = std::move(end);
    editing_.orderlyEnd = orderlyEnd_;
  }

  // The fix of the GPS loop's evaluation.
  GpsFix& fix() override { return gps_.fix(); }
  const GpsFix& currentFix() const override { return gps_.fix(); }
  bool otherInstanceRunning() const override;
  int loadTrafficMessages() override;
  void saveTrafficMessages() override;
  void writePositionLink() override;
  // The media players: `PlayerTimer`'s tick, their end (check 244), the song title and volume
  // reference of the GPS loop, the window search of the housekeeping.
  void setPlayers(PlayerParts* players);
  void playerTick() override;
  void quitMediaPlayers() override;
  // The wave volume of device 0; a stand-in until the volume is set.
  void SoundVol(int percent) override;
  void setSoundVolume(SoundVolume* volume) { volume_ = volume; }
  // The system check's balance; a stand-in until it is set.
  void Balance(int device) override;
  void setSystemCheck(SystemCheckParts* systemCheck) { systemCheck_ = systemCheck; }
  void MGPS_Click(int index) override { gps_.MGPS_Click(index); }
  bool logRecording() const override { return gps_.logRecording(); }
  void MLOG_Click(int index) override { gps_.MLOG_Click(index); }
  bool ComPortAuto() override { return gps_.ComPortAuto(); }
  void MPOI_Click(int index) override;
  void StarteMenu() override;
  // The map window, held here for the menus that show it.
  Kartenfenster& kartenfenster() { return karten_.kartenfenster(); }
  MapWindowParts& mapWindowParts() { return karten_; }
  bool mapWindowLoaded() const override { return karten_.kartenfenster().geladen(); }
  void mapWindowAwake(bool awake) override { karten_.kartenfenster().wach(awake); }
  // Internet: the online test, the update file and check, the support uploads.
  InternetParts& internet() { return internet_; }
  bool InternetVerbunden() override;
  void fetchUpdateFile(const QString& target) override { internet_.fetchUpdateFile(target); }
  bool InternetUpdate(int mode) override { return internet_.updateCheck().InternetUpdate(mode); }
  bool DateiHochladen(const QString& file, const QString& folder) override {
    return internet_.transfers().DateiHochladen(file, folder, true, false, 0);
  }

  // The instrument window's layout, drawing and designs.
  InstrumentDesign& design() { return design_; }
  void arrangeControls() override { design_.layout().OrdneControls(); }
  void drawGdiParts() override { design_.drawing().GDIZeichnen(); }
  void setSpeedometerGeometry(const std::array<double, 4>& values) override;
  void gdiInit() override { design_.drawing().GDIInit(); }
  std::array<double, 4> speedometerGeometry() const override;
  void DesignLaden(const QString& file) override { design_.files().DesignLaden(file); }
  void OrdneControls() override { design_.layout().OrdneControls(); }
  void EmbView(bool on) override { design_.layout().EmbView(on); }
  bool GDIBereit() const override { return design_.drawing().GDIBereit(); }

  // Editing the window by mouse, the format popup and the design menu.
  DesignEditingParts& designEditing() { return editing_; }

  // The window services, the display's gamma ramp and the dimming window.
  WindowServiceParts& windowServices() { return windowServices_; }
  void switchTransparency() override { windowServices_.services().transparency.TransparenzSchalten(true); }
  void unloadDimmingWindow() override { windowServices_.dimming().Unload(); }
  void leaveTray() override { windowServices_.leaveTray(); }
  // The touch form: the player bar at start, unloaded for a design's own layout file, at a
  // suspend (its state reset) and at the end.
  void TouchscreenZeigen() override { windowServices_.services().TouchscreenZeigen(true); }
  void unloadTouchBar() override { windowServices_.touch().loader().unload(); }
  void resetTouchInterface() override { windowServices_.touch().loader().reset(); }
  void gpsEmpfangUnterbrochen() override { gps_.empfangUnterbrochen(); }
  // The message link to navigation and client programs.
  NaviLinkParts& naviLink() { return naviLink_; }
  // The window that hosts the integrated navigation program.
  NaviWindowParts& naviWindow() { return naviWindow_; }
  HousekeepingParts& housekeeping() { return housekeeping_; }

  bool nightDesignLoaded() const override;
  void loadNormalDesignBack() override;
  void MOber_Click(int index) override;
  // Applied settings: the loop refreshes its displays, the internet traffic replay stops.
  void restartGpsLoop() override { gps_.Ablauf(); }
  void stopInternetTrafficReplay() override { traffic_.InternetTMCStatus() = 0; }

  void endEmbeddedView() override { design_.layout().EmbView(false); }
  void releaseLocationService() override { gps_.standortdienstFreigeben(); }
  bool roadRunnerWindowExists() override;
  void housekeepingTick() override { housekeeping_.Tick(); }
  void showWelcomePages() override;
  void showSpeedCameraHint() override;
  void GPS_Tracking(bool upload, bool final) override { housekeeping_.GPS_Tracking(upload, final); }
  // The traffic window, the POI windows, the map window, the navigation window and the touch
  // form unload, then every other window still shown closes.
  void unloadOtherWindows() override;
  void reprogramReceiver(bool sirf) override { gps_.GgaVtgFuerChip(sirf); }

 private:
  void openSpeedCameraHint();
  // The housekeeping's timers, and live tracking for the GPS loop and the menus.
  void connectHousekeeping();
  // The POI store's windows and the traffic window's neighbours.
  void connectPoi();
  HousekeepingParts::Nachbarn housekeepingNeighbours();

  GPSWindow& window_;
  const SingleInstance* instance_;
  SoundPlayer& sound_;
  const dbus::ProgramBus& sessionBus_;
  std::function<void()> orderlyEnd_;
  MeldungsListe meldungen_;
  SoundVolume* volume_ = nullptr;
  PlayerParts* players_ = nullptr;
  SystemCheckParts* systemCheck_ = nullptr;
  MainWindowMenus* menus_ = nullptr;
  DemoscreenOpener* demoscreens_ = nullptr;
  GpsConnectionParts gps_;
  TrafficParts traffic_;
  ProgramTemplateEnvironment vorlagen_;
  TrafficWindowParts trafficWindow_;
  MapWindowParts karten_{window_, gps_, meldungen_, gps_.fix(), traffic_, trafficWindow_, sessionBus_};
  InternetParts internet_;
  WindowServiceParts windowServices_;
  MapGuidanceServices kartenFuehrung_{gps_, windowServices_};
  ProgramDesignHost designHost_;
  InstrumentDesign design_;
  DesignEditingParts editing_{window_, design_, windowServices_, *this, traffic_.zustand()};
  NaviLinkParts naviLink_{window_, meldungen_};
  NaviWindowParts naviWindow_{window_, gps_, windowServices_};
  TrafficNaviLink trafficNavi_{window_, naviLink_, naviWindow_};
  HousekeepingParts housekeeping_{window_, gps_, meldungen_, traffic_.zustand(), internet_, housekeepingNeighbours()};
  PoiParts poi_;
  PoiWarnungParts poiWarnung_{window_, meldungen_, gps_.fix(), trafficWindow_};
  TrafficWindowServices trafficWindowServices_{windowServices_.services(), windowServices_.windowSystem()};
  TrafficWindowNotices trafficWindowNotices_{[this] { return gps_.notices(); }};
  TrafficWindowReturn trafficWindowReturn_;
  TrafficWindowPrefix trafficWindowPrefix_;
  TrafficWindowDialogs trafficWindowDialogs_;
};

}  // namespace korvian
