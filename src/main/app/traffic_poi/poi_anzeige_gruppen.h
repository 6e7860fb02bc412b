#pragma once

#include "main/poi/window/poi_anzeige.h"
#include "main/traffic/window/tmc_nachbarn.h"

namespace korvian {

// The POI store's group table and query state, as the traffic window reaches them.
class PoiAnzeigeGruppen : public TmcPoiGruppen {
 public:
  explicit PoiAnzeigeGruppen(PoiAnzeige& anzeige) : anzeige_(anzeige) {}
  std::vector<TmcGruppenZeile>& POIGruppen() override { return anzeige_.POIGruppen; }
  int& POIEinzelGruppe() override { return anzeige_.POIEinzelGruppe; }
  // An empty box lies nowhere near the position, so the next tick queries again.
  void POIBereichLoeschen() override { anzeige_.POIBereich = {}; }

 private:
  PoiAnzeige& anzeige_;
};

}  // namespace korvian
