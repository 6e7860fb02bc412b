#pragma once

#include "main/mapwindow/vector_drawing/akt_strasse.h"
#include "main/mapwindow/vector_drawing/beschriftungs_platz.h"
#include "main/mapwindow/vector_drawing/ebenen_bilder.h"
#include "main/mapwindow/vector_drawing/vektor_daten.h"
#include "main/mapwindow/vector_drawing/vektor_lage.h"
#include "main/mapwindow/view/karten_ebenen.h"

#include <vector>

namespace korvian {

class DebugLog;

// `ZeichneOSM` and `ZeichneGarmin`: the vector map from a map kind's cache, opened read-only for
// each drawing. Draws places, ways with their labels, the debug route points and the POIs onto
// layer bitmaps, finds the road under the reference position (`AktStrasse`) and widens DatenBox
// by every point read; the source says where the shapes come from.
class VektorKarte final : public KartenEbene {
 public:
  VektorKarte(const VektorLage& lage, AktuelleStrasse& strasse, VektorDaten& daten, const DebugLog& log)
      : lage_(lage), strasse_(strasse), daten_(daten), log_(log) {}

  // False on a missing or empty cache, on an error that ends the drawing and where the source
  // finds too little read.
  bool zeichne(KartenMalKontext& kontext) override;

  // The labels of its last drawing, at that drawing's zoom step.
  struct Beschriftet {
    int zoom = 0;
    std::vector<Beschriftung> beschriftungen;
  };
  const Beschriftet& letzteBeschriftung() const { return letzte_; }

 private:
  const VektorLage& lage_;
  AktuelleStrasse& strasse_;
  VektorDaten& daten_;
  const DebugLog& log_;
  EbenenBilder ebenen_;  // kept between drawings
  Beschriftet letzte_;
};

}  // namespace korvian
