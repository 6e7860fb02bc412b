#pragma once

#include "main/mapwindow/view/karten_ansicht.h"

#include <QPainter>

#include <array>

namespace korvian {

// The area the vector renderers actually drew, in 1/100000 degree.
struct DatenBoxRec {
  KoordPaar linksOben;
  KoordPaar rechtsUnten;
};

// Whether a point (1/100000 degree) lies west, north, east or south of the box. Before a renderer
// widened it the box is inverted, and every point lies outside.
inline bool ausserhalb(const DatenBoxRec& box, double lon, double lat) {
  return lon < box.linksOben.lon || lat > box.linksOben.lat || lon > box.rechtsUnten.lon ||
         lat < box.rechtsUnten.lat;
}

// The places of the layers in the compositor's fixed order. The renderers of the base map draw
// onto the base map, the overlays onto its copy.
enum class EbenenPlatz {
  Garmin,     // vector map from the Garmin cache
  OSM,        // vector map from the OSM display cache
  Intern,     // built-in road map
  Orte,       // city names
  TrackMore,  // stored track
  Meldungen,  // traffic messages, POIs and way points
  Track,      // live track
  Ziel,       // destination line and text
  Standort,   // route and position
  Info,       // turn-by-turn overlay
};
inline constexpr int kEbenenPlaetze = 10;

// What a layer draws with.
struct KartenMalKontext {
  QPainter& maler;
  KartenAnsicht& ansicht;
  DatenBoxRec& datenBox;  // widened by every point a vector renderer draws
  float symbolMass = 1;   // scale of symbols and labels
};

// One layer of the map. It is loaded with the window and drawn at its place; the vector
// renderers answer whether they drew anything.
class KartenEbene {
 public:
  virtual ~KartenEbene() = default;
  // Called once while the window loads.
  virtual void laden() {}
  virtual bool zeichne(KartenMalKontext& kontext) = 0;
};

// The layers by place; an empty place draws nothing.
class KartenEbenen {
 public:
  void setze(EbenenPlatz platz, KartenEbene* ebene) { ebenen_[index(platz)] = ebene; }
  // Loads every layer in the order of the places.
  void ladeAlle() {
    for (KartenEbene* e : ebenen_) {
      if (e) e->laden();
    }
  }
  // Draws the layer of the place; false when the place is empty or it drew nothing.
  bool zeichne(EbenenPlatz platz, KartenMalKontext& kontext) {
    KartenEbene* e = ebenen_[index(platz)];
    return e != nullptr && e->zeichne(kontext);
  }

 private:
  static int index(EbenenPlatz platz) { return static_cast<int>(platz); }
  std::array<KartenEbene*, kEbenenPlaetze> ebenen_{};
};

}  // namespace korvian
