#include "main/mapwindow/view/zoom_tabelle.h"

#include <array>

namespace korvian {
namespace {

// Scale value of levels 1..15.
constexpr std::array<float, kHoechsteZoomStufe> kZoomWerte = {
    0, 0.25f, 0.5f, 1, 2, 5, 10, 20, 40, 70, 150, 250, 500, 750, 1000};
// Upper bound of the scale values of levels 1..14; above the last bound is level 15.
constexpr std::array<double, kHoechsteZoomStufe - 1> kStufenGrenzen = {
    0.15, 0.25, 0.5, 1, 2, 5, 10, 20, 40, 70, 150, 250, 500, 750};

}  // namespace

float SelectZoom(double wert, bool giveZoomLevel) {
  if (giveZoomLevel) {
    for (int i = 0; i < static_cast<int>(kStufenGrenzen.size()); ++i) {
      if (wert <= kStufenGrenzen[i]) return static_cast<float>(i + 1);
    }
    return kHoechsteZoomStufe;
  }
  if (!(wert >= 1)) return kZoomWerte.front();  // also NaN
  if (wert > kHoechsteZoomStufe) return kZoomWerte.back();
  return kZoomWerte[static_cast<int>(wert) - 1];
}

}  // namespace korvian
