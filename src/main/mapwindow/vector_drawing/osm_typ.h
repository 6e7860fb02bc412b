#pragma once

#include "main/mapwindow/view/karten_ansicht.h"

#include <QColor>

namespace korvian {

// A way's or place's TypID read by its decimal digits: group (first digit), class (first two),
// flag digit (third) and speed (digits four and five; 10..19 mean 100..190 km/h).
struct OsmTyp {
  int gruppe = 0;
  int klasse = 0;
  int flagge = 0;
  int tempo = 0;
};
OsmTyp osmTyp(qint64 typId);

// The street attributes in the last four digits of a way's StreetTyp.
struct Strassenmerkmale {
  int grad = 0;           // track grade 0..5
  int ebenenZiffer = 5;   // 5 + the way's layer
  int spuren = 1;
  int brueckeTunnel = 0;  // 1, 5 bridge; 2, 6 tunnel
};
Strassenmerkmale strassenmerkmale(qint64 streetTyp);

// The cache query box around the view, in 1/100000 degree: a quarter of the view on each side
// (half and two thirds when the map rotates), at least 1500 and at most 20000.
struct AbfrageBox {
  qint64 west = 0;
  qint64 ost = 0;
  qint64 nord = 0;
  qint64 sued = 0;
};
AbfrageBox abfrageBox(const SichtBoxRec& sicht, bool drehen);
// The Garmin cache's box: the same widening kept between 300 and 1000.
AbfrageBox garminAbfrageBox(const SichtBoxRec& sicht, bool drehen);

// The layer bitmaps of a zoom: lo..hi exist, erste is the first composited at the start.
struct EbenenBereich {
  int lo = 5;
  int hi = 6;
  int erste = 5;
};
EbenenBereich ebenenBereich(int zoom);

// Pen width of a way of level `level` drawn in the loop that started at `startLevel`. The
// drawing takes widths below 1 as 1 pixel (zeichenBreite).
float stiftBreite(float symbolMass, int level, int startLevel, int zoom, int spuren);
inline float zeichenBreite(float breite) { return breite < 1 ? 1 : breite; }

// How a way is drawn: its colour, the show flag of the map record it needs and its layer.
enum class OsmSchalter { Strassen, Flaechen, Andere };
struct OsmStil {
  QColor farbe;
  OsmSchalter schalter = OsmSchalter::Andere;
  int ebene = 0;  // before clamping into lo..hi; kEbeneLo: the lowest bitmap
};
inline constexpr int kEbeneLo = 0;
OsmStil osmStil(const OsmTyp& typ, int ebenenZiffer);

}  // namespace korvian
