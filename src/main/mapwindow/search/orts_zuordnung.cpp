/*
 * Decides whether a street point belongs to a chosen place: fuer finds the place and collects its
 * rivals once, then gehoertZu compares squared distances for each point.
 */
#include "main/mapwindow/search/orts_zuordnung.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvian {

namespace {

constexpr double kGradProEinheit = 1.0 / 100000;

// The squared distance on a plane scaled at the point's latitude, in 1/100000 degree of latitude.
double abstandQuadrat(double lon, double lat, const OrtsPunkt& ort) {
  // Degrees of longitude shrink with the cosine of the latitude: at 47 degrees the factor is about
  // 0.68, so 7900 units east count as about 5390.
  const double breitenFaktor = std::cos(lat * kGradProEinheit * std::numbers::pi / 180);
  const double dx = (ort.lon - lon) * breitenFaktor;
  const double dy = ort.lat - lat;
  return dx * dx + dy * dy;
}

}  // namespace

std::optional<OrtsZuordnung> OrtsZuordnung::fuer(qint64 ortId, const QList<OrtsPunkt>& orte) {
  const auto ort = std::find_if(orte.begin(), orte.end(), [ortId](const OrtsPunkt& o) { return o.id == ortId; });
  if (ort == orte.end()) return std::nullopt;
  QList<OrtsPunkt> andere;
  for (const OrtsPunkt& o : orte) {
    if (o.id != ortId && (ort->ortsteil || !o.ortsteil)) andere.append(o);
  }
  return OrtsZuordnung(*ort, std::move(andere));
}

bool OrtsZuordnung::gehoertZu(double lon, double lat) const {
  const double eigener = abstandQuadrat(lon, lat, ort_);
  if (eigener > kGrenze * kGrenze) return false;
  // Strictly nearer: at equal distance both places keep the street.
  return std::none_of(andere_.begin(), andere_.end(),
                      [&](const OrtsPunkt& o) { return abstandQuadrat(lon, lat, o) < eigener; });
}

}  // namespace korvian
