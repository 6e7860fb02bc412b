/*
 * Divides the air distance from the start into consecutive sections and moves a section index
 * along them. NextAbschnitt returns the current index or the one after it, so the index never
 * falls for a nearer node and stops at the last section.
 */
#include "mapserver/routing/route_sections.h"

#include <cmath>

namespace korvian::mapserver::routing {

std::vector<TypAbschnitt> MakeAbschnitte(double airKm, int route) {
  const auto d = static_cast<float>(airKm);
  auto section = [route](float from, float to, float abzug) {
    TypAbschnitt s;
    s.StartAbschnitt = from;
    s.EndeAbschnitt = to;
    s.AbzugEntf = abzug;
    s.WertZiel = static_cast<float>(route);
    return s;
  };
  // Negated so that a NaN distance also gets the single section.
  if (!(d > 30)) return {TypAbschnitt{}, section(0, 10, 0)};
  // Above 30 km the quotient is at least 1, so the division by n - 2 is never by zero. For 100 km,
  // n is 5 and r is 32: 0-2, 2-34, 34-66, 66-98 and 98-102.
  const int n = 2 + static_cast<int>(std::nearbyint(d)) / 30;
  std::vector<TypAbschnitt> sections(static_cast<std::size_t>(n) + 1);
  sections[1] = section(0, 2, d - 2);
  const float r = (d - 4) / static_cast<float>(n - 2);
  for (int i = 2; i < n; ++i) {
    const float from = 2 + static_cast<float>(i - 2) * r;
    sections[static_cast<std::size_t>(i)] = section(from, 2 + static_cast<float>(i - 1) * r, (d - 4) - from / 2);
  }
  sections[static_cast<std::size_t>(n)] = section(d - 2, d + 2, 0);
  return sections;
}

int NextAbschnitt(const std::vector<TypAbschnitt>& sections, int current, double airKm) {
  const int last = static_cast<int>(sections.size()) - 1;
  if (current < last && sections[static_cast<std::size_t>(current)].EndeAbschnitt < airKm) return current + 1;
  return current;
}

}  // namespace korvian::mapserver::routing
