#pragma once

#include <vector>

namespace korvian::mapserver::routing {

// One route section by air distance from the start.
struct TypAbschnitt {
  float StartAbschnitt = 0;  // km from the start where the section begins
  float EndeAbschnitt = 0;   // km where it ends
  float AbzugEntf = 0;
  float WertZiel = 0;        // the route choice
  float WertStrTyp = 1;      // weight of the road factor
  float WertSpeed = 1;
  float WertPunkt = 1;
};

// The sections of a route of airKm: one section 0-10 km up to 30 km; beyond, 2 + round(d) \ 30
// sections: 0-2, equal parts of 2 to d-2, and d-2 to d+2. Index 0 is unused.
std::vector<TypAbschnitt> MakeAbschnitte(double airKm, int route);

// The section of a node airKm from the start, advancing by at most one from current.
int NextAbschnitt(const std::vector<TypAbschnitt>& sections, int current, double airKm);

}  // namespace korvian::mapserver::routing
