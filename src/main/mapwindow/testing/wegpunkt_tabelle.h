#pragma once

#include "main/mapwindow/track_page/wegpunkt_poi.h"
#include "main/traffic/messages/meldungs_liste.h"

namespace korvian::testing {

// A warning table of its own; counts the entries handed on as new.
class EigeneWegpunktTabelle final : public WegpunktTabelle {
 public:
  MeldungsListe& meldungen() override { return liste; }
  void TMC_Meld_aktualisieren(Meldung&) override { ++neu; }
  int wayPointsGruppe() const override { return gruppe; }
  MeldungsListe liste;
  int neu = 0;
  int gruppe = 7;
};

}  // namespace korvian::testing
