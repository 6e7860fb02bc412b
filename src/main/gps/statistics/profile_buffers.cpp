/*
 * Keeps the altitude and speed profiles as buffers written in sweeps, with their extremes, the
 * mean altitude and the drawing scales. For each fix aufnehmen takes the step width from schritt,
 * updates the mean and writes both buffers. The extremes are separate: uebernehmen reads them from
 * the cells of a buffer, so it has to follow the writes.
 */
#include "main/gps/statistics/profile_buffers.h"

#include <algorithm>
#include <cmath>

namespace korvian {
namespace {

int gerundet(double wert) { return static_cast<int>(std::lrint(wert)); }

constexpr int kMinSuchStart = 10000;

}  // namespace

void ProfilPuffer::zuruecksetzen() {
  // The old cells stay in memory; a breite_ of 0 keeps them out of the extremes until a new sweep
  // overwrites them.
  position_ = 0;
  breite_ = 0;
}

int ProfilPuffer::schritt(ProfilModus modus, double tempo, double faktor, int boxBreite) {
  const double f = std::isfinite(faktor) && faktor > 0 ? faktor : 1.0;
  double weite = 1;
  switch (modus) {
    case ProfilModus::Streckenbezogen:
      weite = std::floor((std::isfinite(tempo) ? std::max(tempo, 0.0) : 0.0) / f + 1);
      break;
    case ProfilModus::Zeitbezogen:
      weite = std::nearbyint(50 / f);
      break;
    case ProfilModus::Dynamisch:
      weite = 1;
      break;
  }
  // Clamped while still a double, as a huge speed would not fit an int.
  return static_cast<int>(std::clamp(weite, 0.0, static_cast<double>(std::max(boxBreite, 1))));
}

int& ProfilPuffer::zelleZumSchreiben(int k) {
  if (k >= static_cast<int>(zellen_.size())) zellen_.resize(static_cast<std::size_t>(k) + 1, 0);
  return zellen_[static_cast<std::size_t>(k)];
}

int ProfilPuffer::zelle(int k) const {
  return k >= 0 && k < static_cast<int>(zellen_.size()) ? zellen_[static_cast<std::size_t>(k)] : 0;
}

void ProfilPuffer::schreiben(double wert, int vorruecken, bool startzelle, int boxBreite) {
  const int alt = position_;
  position_ += vorruecken;
  if (alt == 0 && startzelle) zelleZumSchreiben(0) = gerundet(wert);
  const int luecke = position_ - alt - 1;
  // From 400 in cell 51 to 450 in cell 102 there are 50 cells between, each 1 higher: cell 52 gets
  // 401 and cell 101 already 450.
  if (luecke > 0) {
    const double start = zelle(alt);
    const double rampe = (wert - start) / luecke;
    for (int k = alt + 1; k < position_; ++k) zelleZumSchreiben(k) = gerundet(start + (k - alt) * rampe);
  }
  // During the first sweep breite_ follows the position; once the box is full it stays at the box
  // width.
  breite_ = boxBreite > breite_ ? position_ : boxBreite;
  if (boxBreite > 0 && position_ > boxBreite) {
    // Cells beyond the edge move to 1 and up, so 1001 to 1010 land on 1 to 10; what lies to the
    // right of them is still the previous sweep.
    for (int k = boxBreite + 1; k <= position_; ++k) zelleZumSchreiben(k - boxBreite) = zelle(k);
    position_ -= boxBreite;
    breite_ = boxBreite;
  }
  zelleZumSchreiben(position_) = gerundet(wert);
}

int ProfilPuffer::hoechster() const {
  int wert = 0;
  for (int k = 1; k <= breite_; ++k) wert = std::max(wert, zelle(k));
  return wert;
}

int ProfilPuffer::niedrigster() const {
  int wert = kMinSuchStart;
  for (int k = 1; k <= breite_; ++k) wert = std::min(wert, zelle(k));
  return wert;
}

// Each limit times the factor it returns is at most 2500, as in 490 x 5 = 2450, so with q the
// drawn range fits the height left by the label.
double hoehenSkala(double spanne, double hoehe, double labelHoehe) {
  const double q = (hoehe - labelHoehe) / 2500;
  if (spanne < 100 * q) return 25;
  if (spanne < 240 * q) return 10;
  if (spanne < 490 * q) return 5;
  if (spanne < 830 * q) return 3;
  if (spanne < 1200 * q) return 2;
  if (spanne < 2500 * q) return 1;
  return 0.25;
}

double tempoSkala(double spanne, double hoehe, double labelHoehe) {
  const double q = (hoehe - labelHoehe) / 2500;
  if (spanne < 100 * q) return 25;
  if (spanne < 240 * q) return 10;
  if (spanne < 490 * q) return 5;
  return 1;
}

void Hoehenwerte::mitteln(double hoehe, int boxBreite) {
  // The count rises first, so a mean of 100 followed by 200 gives (100 x 2 + 200) / 3 = 133.3. At
  // the cap the weight of a new sample stays constant.
  if (HoehenAnzahl < 5 * boxBreite) ++HoehenAnzahl;
  if (HoeheMittel == 0) HoeheMittel = hoehe;
  HoeheMittel = (HoeheMittel * HoehenAnzahl + hoehe) / (HoehenAnzahl + 1);
}

void Hoehenwerte::uebernehmen(const ProfilPuffer& puffer) {
  HoeheMax = std::max(HoeheMax, puffer.hoechster());
  HoeheMin = std::min(HoeheMin, puffer.niedrigster());
}

void Profilzustand::aufnehmen(double hoehe, double geschwindigkeit, bool gpsAktiv,
                              int anzeigeAuftrag, ProfilModus modus, double faktor, int boxBreite) {
  if (!gpsAktiv && anzeigeAuftrag != 0) return;
  const int schritt = ProfilPuffer::schritt(modus, geschwindigkeit, faktor, boxBreite);
  werte.mitteln(hoehe, boxBreite);
  hoehen.schreiben(hoehe, gpsAktiv ? schritt : 0, gpsAktiv, boxBreite);
  tempo.schreiben(geschwindigkeit, schritt, true, boxBreite);
}

void Profilzustand::zuruecksetzen() {
  hoehen.zuruecksetzen();
  tempo.zuruecksetzen();
}

}  // namespace korvian
