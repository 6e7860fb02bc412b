#pragma once

#include "common/drawing/gdi_types.h"
#include "common/drawing/graphics.h"
#include "main/mapwindow/view/karten_ansicht.h"

#include <QString>

#include <vector>

namespace korvian {

// The road under the vehicle (or the reference position): written by the vector renderers and
// route following, read by the turn-by-turn overlay.
struct AktStrasseRec {
  int Tempo = 0;         // speed limit in km/h; 0 none
  int Gewarnt = 0;       // -1 once the overlay has warned of this limit
  QString Name;
  float Abstand = 1000;  // distance of the reference from the road, 1/100000 degree; 1000 none
  qint64 WayID = 0;
  bool PfadGueltig = false;  // the road's path holds the whole road
  quint8 Art = 0;            // 1 motorway or its link, 2 trunk or primary road
  quint8 TempoZiffer = 0;    // the bridge/tunnel digit; 2 and 6 tunnel
};

// AktStrasse with the geometry of the current road (the path "1", in 1/100000 degree) and the
// raw points collected of it during a drawing.
class AktuelleStrasse {
 public:
  static constexpr float kKeineStrasse = 1000;

  AktStrasseRec rec;

  // Before a drawing: the record stays while guiding on a route, while the reference lies in
  // the corridor of the road's path (width kmh / 3 + 6) or while a road without a path is kept;
  // else it is reset. A named record gives up its WayID once it has a path.
  void uebernehmen(KoordPaar referenz, float kmh, bool fuehrtAufRoute);

  // The segment vorher-punkt of a way: it becomes the current road when it passes nearer than
  // 30 units and nearer than the kept road (ways outside the road classes count 5 farther).
  bool pruefe(KoordPaar vorher, KoordPaar punkt, KoordPaar referenz, int klasse, qint64 wayId, int tempo,
              int tempoZiffer);
  // A drawing starts: the points of the last one are dropped, the path stays.
  void neueZeichnung() { punkte_.clear(); }
  // A raw point of the current road.
  void punkt(KoordPaar p) { punkte_.push_back({static_cast<float>(p.lon), static_cast<float>(p.lat)}); }
  // The current road was drawn with n points: its collected points become its path.
  void wegGezeichnet(int n);

  bool hatPfad() const { return pfad_.PathExist(kPfad); }

 private:
  static inline const QString kPfad = QStringLiteral("1");

  void vergiss();

  cGraphics pfad_;
  std::vector<PointF> punkte_;
};

}  // namespace korvian
