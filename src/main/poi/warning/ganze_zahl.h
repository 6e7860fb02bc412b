#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

namespace korvian {

// A number from a settings file or store as a whole number: rounded (halves to even), held within the range of
// int (places, sizes and colours far outside it are damaged values), NaN as 0.
inline int ganzeZahl(double wert) {
  if (std::isnan(wert)) return 0;
  constexpr double kGrenze = std::numeric_limits<int>::max();
  return static_cast<int>(std::nearbyint(qBound(-kGrenze, wert, kGrenze)));
}

}  // namespace korvian
