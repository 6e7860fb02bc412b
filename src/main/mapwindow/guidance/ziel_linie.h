#pragma once

#include "main/mapwindow/view/karten_ebenen.h"
#include "main/shell/program_values/navigation_state.h"

namespace korvian {

struct GpsFix;

// The destination line (ShowZiel): from the position to the destination, round at the start
// and with an arrow at the destination.
class ZielLinie final : public KartenEbene {
 public:
  ZielLinie(const GpsFix& fix, const ZielPunktRec& ziel) : fix_(fix), ziel_(ziel) {}
  bool zeichne(KartenMalKontext& kontext) override;

 private:
  const GpsFix& fix_;
  const ZielPunktRec& ziel_;
};

}  // namespace korvian
