#pragma once

#include "main/mapwindow/traffic_layer/verkehrs_quellen.h"
#include "main/mapwindow/view/karten_ebenen.h"

namespace korvian {

class DebugLog;

// `ShowMeldungen`: the entries of the message table on the map: the icon of every traffic
// message, POI and way point, sized by the symbol scale, a traffic message's extent as arrowed
// lines, the POI of the warning window on an orange square, and short texts close up. Plain
// drawing draws the icons with a small circle only.
class MeldungsEbene final : public KartenEbene {
 public:
  MeldungsEbene(const VerkehrsZeichenLage& lage, const DebugLog& log) : lage_(lage), log_(log) {}

  // Without sources nothing is drawn.
  void setzeQuellen(VerkehrsQuellen* quellen) { quellen_ = quellen; }
  bool zeichne(KartenMalKontext& kontext) override;

 private:
  const VerkehrsZeichenLage& lage_;
  const DebugLog& log_;
  VerkehrsQuellen* quellen_ = nullptr;
};

}  // namespace korvian
