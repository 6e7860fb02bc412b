#pragma once

#include "main/poi/window/poi_anzeige.h"
#include "main/poi/store/poi_prompts.h"
#include "main/shell/notices/notice_channel.h"
#include "main/app/traffic_poi/poi_anzeige_gruppen.h"
#include "platform/jet/jet_converter.h"

#include <functional>
#include <memory>
#include <vector>

namespace korvian {

class ClockShift;
class GPSWindow;
class MeldungsListe;
class SoundPlayer;
class TemplateEnvironment;
struct GpsFix;

// The POI store in the program: `GPSWindow.POIAnzeige` with its group table, which the traffic
// window lists, and the POI management window of the POI menu. The store is made at first use,
// once the start-up has set the program folder.
class PoiParts final : private NoticeSink, private TmcPoiGruppen {
 public:
  // What the management window uses of the other parts.
  struct Fensterdienste {
    SoundPlayer* sound = nullptr;
    std::function<void(const QString&)> sprechen;                       // asynchronous speech
    std::function<void(const QString&, const QString&)> warnShow;       // the big warning's preview
    std::function<void()> nachImport;                                   // the traffic window's trees
    std::function<bool(int)> naviSenden;                                // `MsgHookProc.NaviSenden`
  };

  PoiParts(GPSWindow& window, const TemplateEnvironment& templates, MeldungsListe& meldungen, const ClockShift& zeit,
           const GpsFix& fix, PoiMeldungsfenster& meldungsfenster);
  PoiParts(const PoiParts&) = delete;
  PoiParts& operator=(const PoiParts&) = delete;

  // The POIs near the current position into the message table.
  void POIAnzeige() { anzeige().POIAnzeige(fix_); }
  PoiAnzeige& anzeige() { return speicher().anzeige; }
  TmcPoiGruppen& gruppen() { return *this; }
  // The row of the group `schluessel` in the group table; 0 while the table has no such row.
  int gruppenZeile(const QString& schluessel);

  void setFensterdienste(Fensterdienste dienste) { fensterdienste_ = std::move(dienste); }
  // The management window, modal: `DialogParameter` 1 opens a group's settings, else the import.
  void importFensterZeigen();

 private:
  struct Speicher {
    explicit Speicher(PoiAnzeige::Dienste dienste) : anzeige(std::move(dienste)) {}
    PoiAnzeige anzeige;
    PoiAnzeigeGruppen gruppen{anzeige};
  };
  Speicher& speicher();

  void Hinweis(const QString& text, int category, bool withSound, int seconds) override;
  std::vector<TmcGruppenZeile>& POIGruppen() override { return speicher().gruppen.POIGruppen(); }
  int& POIEinzelGruppe() override { return speicher().gruppen.POIEinzelGruppe(); }
  void POIBereichLoeschen() override { speicher().gruppen.POIBereichLoeschen(); }

  GPSWindow& window_;
  const TemplateEnvironment& templates_;
  MeldungsListe& meldungen_;
  const ClockShift& zeit_;
  const GpsFix& fix_;
  PoiMeldungsfenster& meldungsfenster_;
  std::unique_ptr<Speicher> speicher_;
  WidgetPoiPrompts prompts_;
  jet::JetConverterProcess converter_;
  Fensterdienste fensterdienste_;
};

}  // namespace korvian
