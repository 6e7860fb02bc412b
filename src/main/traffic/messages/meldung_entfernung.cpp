/*
 * Refreshes one entry for the vehicle's position: first the distance to the nearer point, then,
 * only while moving, the side, class, angles and rank. The returns after the distance leave those
 * later fields as they were, so the order of the steps decides which values stay old.
 */
#include "main/traffic/messages/meldung_entfernung.h"

#include "common/geo/distance.h"
#include "common/geo/navigation.h"
#include "common/vb/vb_rounding.h"

#include <cmath>

namespace korvian {

namespace {

// Position class by the angle off the course and the side.
std::uint8_t positionsKlasse(int winkel, bool links) {
  if (winkel < 25) return 3;
  if (winkel < 65) return links ? 5 : 6;
  if (winkel < 115) return links ? 1 : 2;
  if (winkel < 165) return links ? 7 : 8;
  return 4;
}

}  // namespace

void TMC_Meld_aktualisieren(Meldung& m, const GpsFix& fix) {
  if (fix.Breite == 0 || fix.Laenge == 0 || m.Lat1 == 0) {
    m.RankValue = 0;
    m.PositionClass = 0;
    return;
  }
  double zielBreite = m.Lat1;
  double zielLaenge = m.Lon1;
  m.Distance = SystemAPI::Entfernung(fix.Breite, fix.Laenge, m.Lat1, m.Lon1);
  if (m.Lon2 != 0) {
    const double zweite = SystemAPI::Entfernung(fix.Breite, fix.Laenge, m.Lat2, m.Lon2);
    if (zweite < m.Distance) {
      m.Distance = zweite;
      zielBreite = m.Lat2;
      zielLaenge = m.Lon2;
    }
  }
  if (fix.Geschwindigkeit <= 0) {
    return;
  }
  const std::optional<int> peilung = Navigation::Kurs(fix.Breite, fix.Laenge, zielBreite, zielLaenge);
  if (!peilung) {
    return;
  }
  const double diff = *peilung - static_cast<double>(fix.Richtung);
  int winkel = CInt(std::fabs(diff));
  const bool gefaltet = winkel > 180;
  if (gefaltet) {
    winkel = 360 - winkel;
  }
  // Folding past 180 turns the side round: bearing 350 on course 10 gives 340, folded to 20, which
  // is left although diff is positive.
  const bool links = (diff < 0) != gefaltet;
  // Straight ahead the rank is 2.5 times the distance, right behind 47.5 times.
  m.RankValue = static_cast<float>(CLng((m.Distance / 2) * (winkel / 2.0 + 5)));
  m.PositionClass = positionsKlasse(winkel, links);
  m.ArrowAngle = static_cast<float>(links ? winkel : -winkel);
  m.CourseAngle = static_cast<std::int16_t>(winkel);
}

}  // namespace korvian
