#pragma once

#include "main/mapwindow/traffic_layer/verkehrs_quellen.h"
#include "main/mapwindow/view/karten_ebenen.h"

#include <functional>
#include <optional>

namespace korvian {

class DebugLog;
class StepRunner;
struct StrassenZeile;

namespace dao {
class Database;
class Recordset;
}  // namespace dao

// `ZeichneIntern`: the built-in road map where no vector map covers the view. The motorways,
// main roads and other roads of the traffic location table, read by the symbol scale, as
// straight segments from each location to the next one along its road, with road numbers,
// junctions and the places along the motorways. Segments that start inside the box of the
// vector data drawn in this pass are left out. At most 45001 rows per pass; before every
// hundredth row the program pauses `SystemMode` milliseconds.
class InterneKarte final : public KartenEbene {
 public:
  static constexpr int kHoechstZeilen = 45001;
  static constexpr int kPausenAbstand = 100;

  InterneKarte(const VerkehrsZeichenLage& lage, const DebugLog& log);

  // Without sources nothing is drawn.
  void setzeQuellen(VerkehrsQuellen* quellen) { quellen_ = quellen; }
  // The pause of `ms` milliseconds: a plain sleep unless a test sets another.
  std::function<void(int ms)> pause;

  bool zeichne(KartenMalKontext& kontext) override;

  // Rows read and segments drawn by the last pass.
  int gelesen() const { return gelesen_; }
  int segmente() const { return segmente_; }

 private:
  void zeichneAus(dao::Database& db, KartenMalKontext& kontext, StepRunner& schritte);

  const VerkehrsZeichenLage& lage_;
  const DebugLog& log_;
  VerkehrsQuellen* quellen_ = nullptr;
  int gelesen_ = 0;
  int segmente_ = 0;
};

}  // namespace korvian
