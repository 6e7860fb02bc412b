#pragma once

#include "main/mapwindow/view/karten_ansicht.h"

#include <QString>

#include <functional>
#include <optional>

namespace korvian {

// What the vector renderers read of the window and the program before a drawing.
struct VektorLage {
  QString programmPfad;
  bool debugModus = false;
  bool hausnummern = false;     // setting 116
  bool garminBevorzugt = false; // setting 118
  bool garminWege = false;      // setting 120: paths of Garmin maps
  bool garminGebaeude = false;  // setting 121: buildings of Garmin maps
  QString garminKarte;          // value setting 121: the chosen Garmin map file
  bool vollansicht = false;
  KoordPaar gps;                // 1/100000 degree
  float gpsKmh = 0;
  KoordPaar ziel;               // the destination, 1/100000 degree
  int fuehrung = 0;             // guidance state; 3 guides on a found route
  int zeichenmodus = 0;         // 10 plain drawing
  bool deutsch = false;         // the language file is German
  bool routenRegler = false;    // the route slider is visible
  int systemMode = 0;           // performance class
};

// Whether the map window's POI tree shows a POI kind, and its icon name (may hold "#1").
class PoiFilter {
 public:
  virtual ~PoiFilter() = default;
  virtual std::optional<QString> icon(int poiId) const = 0;
};

// Until the POI tree is joined: every kind is shown with its own number as icon name, so the
// category icon serves where the kind has none.
class AllePois final : public PoiFilter {
 public:
  std::optional<QString> icon(int poiId) const override { return QString::number(poiId); }
};

// The filter the renderers hold: the POI tree's once the window has set it, else every kind.
class PoiFilterWahl final : public PoiFilter {
 public:
  using Frage = std::function<std::optional<QString>(int poiId)>;
  void setze(Frage frage) { frage_ = std::move(frage); }
  std::optional<QString> icon(int poiId) const override { return frage_ ? frage_(poiId) : alle_.icon(poiId); }

 private:
  Frage frage_;
  AllePois alle_;
};

}  // namespace korvian
