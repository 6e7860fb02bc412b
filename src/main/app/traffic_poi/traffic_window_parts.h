#pragma once

#include "main/poi/window/poi_anzeige.h"
#include "main/shell/internet/update_check.h"
#include "main/shell/menus/menu_targets.h"
#include "main/traffic/window/tmc_nachbarn.h"

#include <QString>

#include <functional>
#include <memory>

namespace korvian {

class GPSWindow;
class PicList;
class TempBild;
class MeldungsListe;
class TMCInfo;
class TmcSteuerwerte;
class TemplateEnvironment;
class TrafficParts;
struct GpsFix;

// The traffic window `TMCInfo` in the program: loaded once (at the start-up, so that designs
// and per-control keys reach its controls), shown from the POI menu in its three placements,
// closed, normalised and unloaded at the end; the decoding sets its caption and sorts it; the
// download handler reads the internet traffic file and sets its request button's caption.
class TrafficWindowParts final : public TrafficDownloadSide, public PoiMeldungsfenster {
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
  // A switch of the language: a loaded window takes its captions again (`Form_Load`) and its
  // title with the message list.
  void beschriftungNeu();
  // The window's neighbours among the program's parts (POI groups, navigation links, window
  // services, notices, players, dialogs), set before it is loaded; menus and stored values are
  // its own.
  TmcNachbarn& nachbarn() { return nachbarn_; }

  // The pictures of messages, POI groups and way points, whether the window was ever shown or
  // not: the window is loaded hidden and initialised while its list is empty.
  const PicList& bilder();
  TempBild& tempBild();

  // PoiMeldungsfenster: `INITForm` after a design was loaded or the POI groups changed, and the
  // picture list, while the window is loaded.
  void INITForm() override;
  bool picListEmpty() const override { return picListLeer(); }
  void clearPicList() override;

  // What the housekeeping tick does with the window; while it is not loaded it is hidden and
  // has no pictures, and nothing is drawn.
  bool sichtbar() const;
  bool picListLeer() const;
  QString titel() const;
  void setzeTitel(const QString& titel);
  void meldungenAnzeigen();
  // The message table in the window's sort order (the first key while it is not loaded).
  void sortieren();
  // No messages: the caption and the red icon.
  void keineMeldungen(const QString& caption);
  // The picture file drawn stretched into `RadioPic`.
  void radioLogo(const QString& datei);
  // The caption of `TMCGeschwindigkeit`.
  void geschwindigkeit(const QString& text);

  // TrafficDownloadSide
  void InternetTMCLesen() override;
  void setCommand8Caption(const QString& caption) override;
  int InternetTMCStatus() const override;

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
  TmcNachbarn nachbarn_;
  std::unique_ptr<TMCInfo> fenster_;
};

}  // namespace korvian
