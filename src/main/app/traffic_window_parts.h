#pragma once

#include "main/shell/menu_targets.h"
#include "main/shell/update_check.h"

#include <QString>

#include <functional>
#include <memory>

namespace korvian {

class GPSWindow;
class MeldungsListe;
class TMCInfo;
class TmcNaviLink;
class TmcSteuerwerte;
class TemplateEnvironment;
class TrafficParts;
struct GpsFix;

// The traffic window `TMCInfo` in the program: loaded once (at the start-up, so that designs
// and per-control keys reach its controls), shown from the POI menu in its three placements,
// closed, normalised and unloaded at the end; the decoding sets its caption and sorts it; the
// download handler reads the internet traffic file and sets its request button's caption.
class TrafficWindowParts final : public TrafficDownloadSide {
 public:
  TrafficWindowParts(GPSWindow& window, TrafficParts& traffic, MeldungsListe& meldungen, const GpsFix& fix,
                     const TemplateEnvironment& texte);
  ~TrafficWindowParts() override;
  TrafficWindowParts(const TrafficWindowParts&) = delete;
  TrafficWindowParts& operator=(const TrafficWindowParts&) = delete;

  // The window, loaded at first use.
  TMCInfo& fenster();
  bool geladen() const { return fenster_ != nullptr; }

  // POI menu item 3: shown embedded, over the main window for the touch menu, or on its own.
  void zeigen(WindowPlacement placement);
  // Its close button's click.
  void schliessen();
  // The current station's logo code emptied, so the housekeeping looks the logo up again.
  void senderLogoLoeschen();
  // A minimised or maximised window back to normal and visible.
  void normalisieren();
  // `Form_Unload` and closed (program end, "/reset").
  void entladen();
  // `INITForm` after a design was loaded, when the window is loaded.
  void INITForm();

  // TrafficDownloadSide
  void InternetTMCLesen() override;
  void setCommand8Caption(const QString& caption) override;

  // The links to the navigation programs, set by the program before the window is loaded.
  void setNaviLink(TmcNaviLink* link) { naviLink_ = link; }

  // The main window's quick start menu and its key handling, set by the program.
  std::function<void()> starteMenu;
  std::function<void(int keyCode, int shift)> tastendruck;

 private:
  class Hauptmenue;

  GPSWindow& window_;
  TrafficParts& traffic_;
  MeldungsListe& meldungen_;
  const GpsFix& fix_;
  const TemplateEnvironment& texte_;
  std::unique_ptr<Hauptmenue> menue_;
  std::unique_ptr<TmcSteuerwerte> steuerwerte_;
  std::unique_ptr<TMCInfo> fenster_;
  TmcNaviLink* naviLink_ = nullptr;
};

}  // namespace korvian
