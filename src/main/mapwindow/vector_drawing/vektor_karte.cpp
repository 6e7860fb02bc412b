/*
 * Runs one drawing of the vector map: it opens the cache, lets the source's reader pass places,
 * ways and POIs to the painter, closes the cache and composites the layers. Reader and painter
 * live for one drawing, while the layer bitmaps and last labels are kept in the object.
 */
#include "main/mapwindow/vector_drawing/vektor_karte.h"

#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"
#include "main/mapwindow/vector_drawing/vektor_zeichner.h"

#include <QFileInfo>

namespace korvian {

bool VektorKarte::zeichne(KartenMalKontext& kontext) {
  const QString pfad = daten_.cacheDatei(lage_.programmPfad);
  if (!QFileInfo::exists(pfad)) {
    daten_.ohneCache();
    return false;
  }
  // The same choice of position as the reader's reference, so both look for the road at one place.
  strasse_.uebernehmen(lage_.vollansicht ? lage_.gps : lage_.ziel, lage_.gpsKmh, lage_.fuehrung == 3);
  strasse_.neueZeichnung();
  dao::Database db;
  // Handler A: false ends the drawing.
  const auto handlerA = [&](const VbError& e) { return daten_.weiterNachOeffnen(e, db.IsOpen(), lage_); };
  try {
    db = daten_.oeffne(pfad);
  } catch (const VbError& e) {
    // The handler's answer is ignored, because without an open cache there is nothing to continue
    // with.
    handlerA(e);
    return false;
  }
  if (lage_.debugModus) log_.DebugAusgabe({}, QStringLiteral("SHOW %1 DB: True").arg(daten_.art()));
  VektorZeichner z(kontext, lage_, ebenen_);
  const std::unique_ptr<VektorLesung> lesung = daten_.lesung({kontext, lage_, strasse_, db, z});
  const KartenRecord& r = kontext.ansicht.aktuelleKarte();
  const auto weiter = [&lesung](const VbError& e) { return lesung->weiterNach(e); };
  bool ergebnis = true;
  try {
    bool bereit = false;
    // The places read are drawn also when an error ends their reading.
    vektorSchritt(
        [&] {
          bereit = lesung->vorbereiten();
          if (bereit && r.ShowCities) lesung->orte();
          z.zeichneOrte();
        },
        [&](const VbError& e) {
          z.zeichneOrte();
          return handlerA(e);
        });
    // Reached with false also when preparing failed but the handler chose to go on; the throw
    // skips the remaining steps.
    if (!bereit) throw VektorAbbruch{};
    if (r.ShowStreet || r.ShowAreas || r.ShowOther) {
      vektorSchritt([&] { lesung->wege(); }, [&lesung](const VbError& e) { return lesung->weiterNachWegen(e); });
    }
    if (lage_.routenRegler && lage_.debugModus) {
      vektorSchritt([&] { zeichneRoutenpunkte(db, z, kontext.ansicht); }, weiter);
    }
    if (kontext.ansicht.ZoomStufe > 11) vektorSchritt([&] { lesung->pois(); }, weiter);
  } catch (const VektorAbbruch&) {
    ergebnis = false;
  }
  // Runs after an aborted drawing too, and must stay before the close because the reader may still
  // use the cache.
  lesung->nachSchritten();
  if (lage_.debugModus) log_.DebugAusgabe({}, QStringLiteral("SHOW %1 End / DB: True").arg(daten_.art()));
  db.Close();
  z.zusammensetzen();
  // The early returns above leave the previous labels in place; an aborted drawing replaces them.
  letzte_ = {kontext.ansicht.ZoomStufe, z.beschriftungen()};
  return ergebnis && lesung->gelesen() > 0 && lesung->reicht();
}

}  // namespace korvian
