/*
 * Chooses the map record for a point and loads its picture when the file changes. SelectMap first
 * moves position_, then collects the records containing the point, and finally takes either the
 * smallest that passes the detail test or, with position_ above 0, that row of the sorted
 * candidates. Both position_ and kandidaten_ live on between calls, as the next step back is
 * judged by the rows of the previous choice.
 */
#include "main/mapwindow/view/karten_wahl.h"

#include "common/geo/distance.h"

#include <algorithm>
#include <cmath>

namespace korvian {

// Must run before SelectMap clears the candidates. At position 3 with a view diagonal of 10 km, a
// row 2 of 13 km exceeds 12 km and the position becomes 2.
void KartenWahl::stelleZurueck(const KartenAnsicht& ansicht) {
  if (ansicht.ZoomWert <= 0 || position_ <= 0 || kandidaten_.isEmpty()) return;
  const SichtBoxRec& box = ansicht.SichtBox;
  const double sichtDiagonale =
      SystemAPI::Entfernung(box.linksOben.lat / 100000, box.linksOben.lon / 100000,
                            box.rechtsUnten.lat / 100000, box.rechtsUnten.lon / 100000);
  // Position 1 compares with its own row: there is no smaller candidate to step back to.
  const int vergleichsZeile = std::max(position_ - 1, 1);
  if (vergleichsZeile > kandidaten_.size()) return;
  if (kandidaten_[vergleichsZeile - 1].diagonale > 1.2 * sichtDiagonale) --position_;
}

bool KartenWahl::SelectMap(KartenAnsicht& ansicht, float kx, float ky, bool neueKarte,
                           bool mapKalib) {
  if (mapKalib && !neueKarte) return false;
  if (neueKarte && ansicht.AktKarte > 0) {
    ++position_;
  } else {
    stelleZurueck(ansicht);
  }

  const int vorher = ansicht.AktKarte;
  const QString vorherDatei =
      ansicht.KartenListe.gueltig(vorher) ? ansicht.KartenListe[vorher].Datei : QString();
  kandidaten_.clear();
  int gewaehlt = 0;
  // Starts at 2: the world map is the fallback, not a candidate.
  for (int i = 2; i <= ansicht.KartenListe.anzahl(); ++i) {
    const KartenRecord& r = ansicht.KartenListe[i];
    const bool enthaelt = r.RightTopLat > ky && ky > r.MiddleBotLat && r.LeftTopLon < kx &&
                          kx < r.RightTopLon;
    if (!r.ShowMap || !enthaelt) continue;
    kandidaten_.append({i, r.Diagonale});
    // The first step from automatic leads to position 1, which may be the map already shown; going
    // on to 2 makes the step visible.
    if (neueKarte && i == vorher && position_ == 1) position_ = 2;
    if (gewaehlt == 0 || r.Diagonale < ansicht.KartenListe[gewaehlt].Diagonale) gewaehlt = i;
  }

  // Detail test: the picture must give at least 3 window pixels per scale unit.
  if (gewaehlt > 0 && ansicht.ZoomWert > 0) {
    const double detail =
        ansicht.FeldBreite * ansicht.KartenListe[gewaehlt].PixelProHundertstel / ansicht.ZoomWert;
    // NaN would pass the comparison with 3, hence the separate check.
    if (!std::isfinite(detail) || detail < 3) gewaehlt = 0;
  }
  ansicht.AktKarte = gewaehlt > 0 ? gewaehlt : 1;

  if (position_ > 0) {
    std::stable_sort(kandidaten_.begin(), kandidaten_.end(),
                     [](const Kandidat& a, const Kandidat& b) { return a.diagonale < b.diagonale; });
    if (kandidaten_.isEmpty()) {
      position_ = 0;
    } else {
      // Further steps stay on the largest candidate: position 4 of 3 becomes 3. This choice
      // overrides the detail test.
      position_ = std::min<int>(position_, kandidaten_.size());
      ansicht.AktKarte = kandidaten_[position_ - 1].index;
    }
  }

  if (ansicht.KartenListe[ansicht.AktKarte].Datei == vorherDatei) return true;
  ladeKarte(ansicht);
  return true;
}

void KartenWahl::ladeKarte(KartenAnsicht& ansicht) {
  KartenRecord& karte = ansicht.KartenListe[ansicht.AktKarte];
  if (ansicht.AktKarte > 1) {
    lader_.ladeKartenbild(ansicht, karte.Datei);
    if (karte.PicHeight == 0 && ansicht.BildHoehe > 0) {
      karte.PicHeight = ansicht.BildHoehe;
      karte.PicWidth = ansicht.BildBreite;
      berechneKartenFelder(karte);
      // Comes last, because the list may be read again here and karte then no longer refer to a
      // living record.
      lader_.groesseGelernt(ansicht, ansicht.AktKarte);
    }
  } else {
    ansicht.BildHoehe = karte.LeftBotY;
    ansicht.BildBreite = karte.RightTopX;
    // The imaginary picture fits the window as a loaded one would.
    ansicht.BildFaktor = ansicht.FeldHoehe / std::min(ansicht.BildBreite, ansicht.BildHoehe);
  }
}

}  // namespace korvian
