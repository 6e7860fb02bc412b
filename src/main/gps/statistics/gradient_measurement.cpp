/*
 * Finds the steepest climb or descent just before the road turns level. Accepted altitudes join a
 * sliding window of samples; once the newest seven are level, the stretches ending just before
 * them are compared. A report or an altitude jump empties the window, so one slope is not reported
 * twice.
 */
#include "main/gps/statistics/gradient_measurement.h"

#include "common/run/clock.h"
#include "main/shell/gps_values/gps_fix.h"

#include <cmath>

namespace korvian {
namespace {

constexpr double kHoehensprung = 1.5;     // altitude change per metre of road that restarts
constexpr double kMindestStrecke = 100;  // m of road before the level part

}  // namespace

std::optional<Steigungsmessung::Gefaelle> Steigungsmessung::zwischen(int j, int k) const {
  const Probe& a = proben_[static_cast<std::size_t>(j - 1)];
  const Probe& b = proben_[static_cast<std::size_t>(k - 1)];
  const double meter = (b.km - a.km) * 1000;
  const double r = (b.hoehe - a.hoehe) / meter;
  if (!std::isfinite(r) || std::abs(r) >= 1) return std::nullopt;
  return Gefaelle{100 * r / std::sqrt(1 - r * r), meter};
}

void Steigungsmessung::Steigung(std::optional<double> hoehe, double tageskm,
                                const MessEinstellungen& einstellungen, MessErgebnis& ergebnis) {
  if (!hoehe || !std::isfinite(*hoehe) || !std::isfinite(tageskm)) return;
  const double km = einstellungen.meilen ? tageskm / kKmInMeilen : tageskm;
  // At most one sample per whole metre; this also keeps the divisor of the jump test below from
  // being 0.
  if (!proben_.empty() && std::floor(km * 1000) == std::floor(proben_.back().km * 1000)) return;
  if (static_cast<int>(proben_.size()) == kProben) proben_.erase(proben_.begin());
  proben_.push_back({*hoehe, km});
  // Samples gather even with the report switched off, so it has a past to look at as soon as it is
  // switched on.
  if (!einstellungen.steigungen) return;

  const int n = anzahl();
  if (n >= 2) {
    const Probe& vorher = proben_[static_cast<std::size_t>(n - 2)];
    const double r = (proben_.back().hoehe - vorher.hoehe) / ((proben_.back().km - vorher.km) * 1000);
    if (r > kHoehensprung || r < -kHoehensprung) {
      proben_.clear();
      return;
    }
  }
  if (n <= 6) return;
  const double m = einstellungen.mindestSteigung;
  // Seven samples, n - 6 to n, form the level part; the slope has to end at n - 7.
  const std::optional<Gefaelle> eben = zwischen(n - 6, n);
  if (!eben || eben->prozent <= -m || eben->prozent >= m) return;

  Gefaelle anstieg;
  Gefaelle abstieg;
  for (int k = 1; k <= n - 7; ++k) {
    const std::optional<Gefaelle> g = zwischen(k, n - 7);
    if (!g || g->meter <= kMindestStrecke) continue;
    if (g->prozent > anstieg.prozent) anstieg = *g;
    if (g->prozent < abstieg.prozent) abstieg = *g;
  }
  const auto ganz = [](double wert) { return static_cast<int>(std::floor(std::abs(wert))); };
  if (anstieg.prozent > m) {
    ergebnis.setzen(texte_.steigung(ganz(anstieg.prozent), ganz(anstieg.meter)), clock_.tickMs());
    proben_.clear();
  } else if (abstieg.prozent < -m) {
    ergebnis.setzen(texte_.gefaelle(ganz(abstieg.prozent), ganz(abstieg.meter)), clock_.tickMs());
    proben_.clear();
  }
}

}  // namespace korvian
