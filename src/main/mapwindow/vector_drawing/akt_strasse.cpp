/*
 * Tracks which road lies nearest to the reference position. Before a drawing the old record is
 * kept or reset; during it each segment may take over the record, and the points collected since
 * then become the road's path.
 */
#include "main/mapwindow/vector_drawing/akt_strasse.h"

#include "common/geo/navigation.h"

namespace korvian {

namespace {

Navigation::PunktXY xy(KoordPaar p) { return {static_cast<float>(p.lon), static_cast<float>(p.lat)}; }

}  // namespace

void AktuelleStrasse::uebernehmen(KoordPaar referenz, float kmh, bool fuehrtAufRoute) {
  if (fuehrtAufRoute) return;
  bool bleibt = false;
  if (rec.PfadGueltig) {
    bleibt = pfad_.PathPtAtPath(kPfad, static_cast<float>(referenz.lon), static_cast<float>(referenz.lat),
                                kmh / 3 + 6);
    // Without its id the road is held by its path alone.
    if (!rec.Name.isEmpty()) rec.WayID = 0;
  } else if (rec.WayID > 0) {
    bleibt = true;
    rec.PfadGueltig = true;
  }
  if (!bleibt) {
    rec.Abstand = kKeineStrasse;
    rec.Name.clear();
    rec.Tempo = 0;
    rec.WayID = 0;
    rec.PfadGueltig = false;
  }
}

bool AktuelleStrasse::pruefe(KoordPaar vorher, KoordPaar punkt, KoordPaar referenz, int klasse, qint64 wayId,
                             int tempo, int tempoZiffer) {
  float d = Navigation::AbstandZurStrecke(xy(vorher), xy(punkt), xy(referenz), true);
  if (klasse < 30 || klasse > 49) d += 5;
  if (d >= 30 || d >= rec.Abstand) return false;
  // Later segments must beat this distance, so the nearest one wins whatever the order.
  rec.Abstand = d;
  rec.WayID = wayId;
  rec.Tempo = tempo;
  rec.TempoZiffer = static_cast<quint8>(tempoZiffer);
  rec.Art = (klasse == 42 || klasse == 48) ? 1 : (klasse == 45 || klasse == 46) ? 2 : 0;
  // Points and path still belong to the previous road.
  vergiss();
  return true;
}

void AktuelleStrasse::wegGezeichnet(int n) {
  pfad_.PathClear(kPfad);
  if (punkte_.size() < 2) return;
  pfad_.PathCreate(kPfad);
  pfad_.PathAddLines(kPfad, punkte_, static_cast<qint32>(punkte_.size()));
  // With 3 points drawn and only 2 collected, the path exists but is not whole.
  rec.PfadGueltig = static_cast<size_t>(n) <= punkte_.size();
}

void AktuelleStrasse::vergiss() {
  punkte_.clear();
  pfad_.PathClear();
}

}  // namespace korvian
