#pragma once

#include "common/run/debug_log.h"
#include "main/mapwindow/view/kartenbild.h"
#include "main/mapwindow/view/kompositor.h"

#include <QTemporaryDir>

namespace korvian::testing {

// Both map servers alive.
class LebendeServer final : public KartenServerLage {
 public:
  bool GarminOK() const override { return true; }
  bool OSMOK() const override { return true; }
};

// A compositor on the built-in world map (an empty Maps folder) with a field of 800 x 600.
struct WeltkartenKompositor {
  WeltkartenKompositor() {
    ansicht.FeldBreite = 800;
    ansicht.FeldHoehe = 600;
    kompositor.lage.trackAktiv = true;
  }
  QTemporaryDir maps;
  KartenEbenen ebenen;
  LebendeServer server;
  KartenAnsicht ansicht;
  Kartenbild kartenbild{maps.path()};
  KartenWahl wahl{kartenbild};
  DebugLog log;
  Kompositor kompositor{ansicht, wahl, kartenbild, ebenen, server, log};
};

}  // namespace korvian::testing
