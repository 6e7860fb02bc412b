/*
 * Turns the numeric codes of map ways into drawing attributes and derives the query box and layer
 * range of a view. The group and class that osmTyp splits off pick the style in osmStil; the layer
 * digit and lane count from strassenmerkmale match the parameters of osmStil and stiftBreite. The
 * functions work on their arguments alone and keep no state.
 */
#include "main/mapwindow/vector_drawing/osm_typ.h"

#include <QString>

#include <cmath>
#include <cstdlib>

namespace korvian {

namespace {

// Digits past the end of the text count as 0, because mid then yields an empty string and toInt
// gives 0 for it: "66" has flag 0 and speed 0.
int ziffern(const QString& text, int von, int anzahl) { return text.mid(von, anzahl).toInt(); }

// Half-width of the widening: below `unter` it becomes `mindestens`, above `hoechstens` it is that.
struct Aufweitung {
  double unter, mindestens, hoechstens;
  // The result jumps at the lower bound: with {1200, 1500, 20000} an amount of 1100 becomes 1500,
  // while 1300 stays 1300.
  double operator()(double betrag) const {
    if (betrag < unter) return mindestens;
    return betrag > hoechstens ? hoechstens : betrag;
  }
};

AbfrageBox geweitet(const SichtBoxRec& sicht, bool drehen, const Aufweitung& aufweitung) {
  // Widened outwards: the west edge lies west of the view, the north edge north of it.
  const double mx = aufweitung(std::abs(sicht.linksOben.lon - sicht.rechtsUnten.lon) * (drehen ? 0.5 : 0.25));
  // Rotated, a height of 6000 gives 6000 / 1.5 = 4000; unrotated, it gives 6000 / 4 = 1500.
  const double my = aufweitung(std::abs(sicht.linksOben.lat - sicht.rechtsUnten.lat) / (drehen ? 1.5 : 4));
  return {std::llround(sicht.linksOben.lon - mx), std::llround(sicht.rechtsUnten.lon + mx),
          std::llround(sicht.linksOben.lat + my), std::llround(sicht.rechtsUnten.lat - my)};
}

}  // namespace

OsmTyp osmTyp(qint64 typId) {
  const QString text = QString::number(typId);
  OsmTyp t{ziffern(text, 0, 1), ziffern(text, 0, 2), ziffern(text, 2, 1), ziffern(text, 3, 2)};
  if (t.tempo >= 10 && t.tempo <= 19) t.tempo *= 10;
  return t;
}

Strassenmerkmale strassenmerkmale(qint64 streetTyp) {
  // Digits before the last four are dropped, so 123456 is read as 3456: grade 3, layer digit 4, 5
  // lanes, bridge or tunnel 6.
  qint64 v = streetTyp < 1000 ? streetTyp : streetTyp % 10000;
  Strassenmerkmale m;
  if (v >= 1000) {
    m.grad = static_cast<int>(v / 1000);
    v %= 1000;
  }
  // A zero digit leaves the default in place, here and below: 1000 leaves 0 after the grade, so
  // the layer digit stays 5 and the lane count 1.
  if (v >= 100) {
    m.ebenenZiffer = static_cast<int>(v / 100);
    v %= 100;
  }
  if (v >= 10) {
    m.spuren = static_cast<int>(v / 10);
    v %= 10;
  }
  if (v > 0) m.brueckeTunnel = static_cast<int>(v);
  return m;
}

AbfrageBox abfrageBox(const SichtBoxRec& sicht, bool drehen) { return geweitet(sicht, drehen, {1200, 1500, 20000}); }

AbfrageBox garminAbfrageBox(const SichtBoxRec& sicht, bool drehen) { return geweitet(sicht, drehen, {300, 300, 1000}); }

EbenenBereich ebenenBereich(int zoom) {
  if (zoom <= 8) return {5, 6, 5};
  if (zoom <= 10) return {3, 6, 4};
  if (zoom <= 12) return {3, 7, 4};
  return {2, 8, 4};
}

float stiftBreite(float symbolMass, int level, int startLevel, int zoom, int spuren) {
  if (level == startLevel) return 1;
  const float basis = symbolMass / static_cast<float>(level + 1);
  // Lanes count only from zoom 12 on: size 20, level 3 and 2 lanes give 20 / 4 + 4 - 1 = 8.
  if (zoom > 11) return basis + 2 * static_cast<float>(spuren) - 1;
  if (level > 2 && zoom < 6) return 1;
  return basis + 1;
}

// Only groups 3 and 4 use the caller's layer digit; the other groups have a fixed layer, and
// unknown groups get the lowest bitmap.
OsmStil osmStil(const OsmTyp& typ, int ebenenZiffer) {
  const int k = typ.klasse;
  switch (typ.gruppe) {
    case 2:
      return {QColor(240, 190, 190), OsmSchalter::Flaechen, 3};
    case 3:
    case 4:
      if (k == 49) return {QColor(100, 100, 100), OsmSchalter::Andere, ebenenZiffer};
      if (k == 40 || k == 41 || k == 43 || k == 44 || k == 45 || k == 46)
        return {QColor(250, 250, 0), OsmSchalter::Strassen, ebenenZiffer};
      if (k == 33) return {QColor(200, 200, 110), OsmSchalter::Andere, ebenenZiffer};
      if (k == 34) return {QColor(250, 200, 200), OsmSchalter::Strassen, ebenenZiffer};
      if (k == 42 || k == 48) return {QColor(250, 150, 0), OsmSchalter::Strassen, ebenenZiffer};
      return {QColor(250, 250, 250), OsmSchalter::Strassen, ebenenZiffer};
    case 5:
      return {QColor(30, 40, 220), OsmSchalter::Strassen, 4};
    case 6:
      if (k == 60 || k == 62) return {QColor(30, 40, 220), OsmSchalter::Flaechen, 4};
      return {QColor(20, 180, 30), OsmSchalter::Flaechen, 3};
    case 8:
      if (k == 86) return {QColor(220, 220, 220), OsmSchalter::Flaechen, 3};
      if (k == 85) return {QColor(20, 180, 50), OsmSchalter::Flaechen, 3};
      if (k == 80) return {QColor(20, 180, 20), OsmSchalter::Flaechen, 3};
      return {QColor(200, 160, 160), OsmSchalter::Flaechen, 3};
    default:
      return {QColor(Qt::black), OsmSchalter::Andere, kEbeneLo};
  }
}

}  // namespace korvian
