#pragma once

#include "main/app/gps_connection_parts.h"
#include "main/app/program_design_host.h"
#include "main/designs/instrument_design.h"
#include "main/shell/start_parts.h"
#include "main/traffic/meldungs_liste.h"

namespace korvian {

class GPSWindow;
class SingleInstance;
class SoundVolume;

// The parts of the program as far as they exist: the fix, the traffic table with its saved
// form, the instance test, the GPS connection with its menus and the wave volume are real;
// every member of a window or loop that is not built yet is a stand-in that does nothing and
// writes one debug line naming itself.
class ProgramParts final : public StartParts {
 public:
  ProgramParts(GPSWindow& window, const SingleInstance* instance)
      : window_(window),
        instance_(instance),
        gps_(window, instance),
        designHost_(window, gps_, [this](const char* member) { standIn(member); }),
        design_(window, designHost_) {
    connectDesignDrawing();
  }

  // The GPS, recording and Extras menus go to the GPS connection.
  void connectGpsMenus() { gps_.connectMenus(); }

  GpsFix& fix() override { return fix_; }
  const GpsFix& currentFix() const override { return fix_; }
  bool otherInstanceRunning() const override;
  int loadTrafficMessages() override;
  void saveTrafficMessages() override;
  void writePositionLink() override;
  // The wave volume of device 0; a stand-in until the volume is set.
  void SoundVol(int percent) override;
  void setSoundVolume(SoundVolume* volume) { volume_ = volume; }
  void MGPS_Click(int index) override { gps_.MGPS_Click(index); }
  bool logRecording() const override { return gps_.logRecording(); }
  void MLOG_Click(int index) override { gps_.MLOG_Click(index); }
  bool ComPortAuto() override { return gps_.ComPortAuto(); }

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

  // Not built yet.
  void switchTransparency() override { standIn("switchTransparency"); }
  bool nightDesignLoaded() const override { return false; }
  void unloadDimmingWindow() override { standIn("unloadDimmingWindow"); }
  void restartGpsLoop() override { standIn("restartGpsLoop"); }
  void unloadTouchBar() override { standIn("unloadTouchBar"); }
  void leaveTray() override { standIn("leaveTray"); }
  void normaliseTrafficWindow() override { standIn("normaliseTrafficWindow"); }
  void loadNormalDesignBack() override { standIn("loadNormalDesignBack"); }
  void endEmbeddedView() override { standIn("endEmbeddedView"); }
  void releaseLocationService() override { standIn("releaseLocationService"); }
  bool roadRunnerWindowExists() override { return standIn("roadRunnerWindowExists"), false; }
  void MOber_Click(int) override { standIn("MOber_Click"); }
  void housekeepingTick() override { standIn("housekeepingTick"); }
  void TouchscreenZeigen() override { standIn("TouchscreenZeigen"); }
  void MPOI_Click(int) override { standIn("MPOI_Click"); }
  void showWelcomePages() override { standIn("showWelcomePages"); }
  bool InternetVerbunden() override { return standIn("InternetVerbunden"), false; }
  void fetchUpdateFile(const QString&) override { standIn("fetchUpdateFile"); }
  void showSpeedCameraHint() override { standIn("showSpeedCameraHint"); }
  void StarteMenu() override { standIn("StarteMenu"); }
  void GPS_Tracking(bool, bool) override { standIn("GPS_Tracking"); }
  void quitMediaPlayers() override { standIn("quitMediaPlayers"); }
  void playerTick() override { standIn("playerTick"); }
  void unloadOtherWindows() override { standIn("unloadOtherWindows"); }
  void resetTouchInterface() override { standIn("resetTouchInterface"); }
  bool mapWindowLoaded() const override { return false; }
  void mapWindowAwake(bool) override { standIn("mapWindowAwake"); }
  bool InternetUpdate(int) override { return standIn("InternetUpdate"), false; }
  bool DateiHochladen(const QString&, const QString&) override {
    return standIn("DateiHochladen"), false;
  }
  void Balance(int) override { standIn("Balance"); }
  void reprogramReceiver(bool) override { standIn("reprogramReceiver"); }
  void unloadTrafficWindow() override { standIn("unloadTrafficWindow"); }

 private:
  // The housekeeping's second draws the anti-aliased window (until the housekeeping is joined).
  void connectDesignDrawing();
  void standIn(const char* member) const;

  GPSWindow& window_;
  const SingleInstance* instance_;
  GpsFix fix_;
  MeldungsListe meldungen_;
  SoundVolume* volume_ = nullptr;
  GpsConnectionParts gps_;
  ProgramDesignHost designHost_;
  InstrumentDesign design_;
};

}  // namespace korvian
