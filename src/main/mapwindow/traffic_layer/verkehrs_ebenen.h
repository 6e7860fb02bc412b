#pragma once

#include "main/mapwindow/traffic_layer/interne_karte.h"
#include "main/mapwindow/traffic_layer/meldungs_ebene.h"
#include "main/mapwindow/traffic_layer/verkehrs_quellen.h"

namespace korvian {

struct KompositorLage;

// The map window's two layers from the traffic subsystem, the message layer and the built-in
// road map, over one set of sources.
class VerkehrsEbenen {
 public:
  explicit VerkehrsEbenen(const DebugLog& log) : meldungen_(lage_, log), intern_(lage_, log) {}

  void einsetzen(KartenEbenen& ebenen);
  void setzeQuellen(VerkehrsQuellen* quellen);
  VerkehrsQuellen* quellen() const { return quellen_; }
  // Before a redraw: the program values of this pass, and the message count and warned entry
  // that the base map depends on.
  void vorZeichnen(const VerkehrsZeichenLage& lage, KompositorLage& kompositor);

  InterneKarte& intern() { return intern_; }

 private:
  VerkehrsZeichenLage lage_;
  VerkehrsQuellen* quellen_ = nullptr;
  MeldungsEbene meldungen_;
  InterneKarte intern_;
};

}  // namespace korvian
