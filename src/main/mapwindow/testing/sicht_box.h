#pragma once

#include "main/mapwindow/view/karten_ansicht.h"

#include <cmath>

namespace korvian::testing {

// A view whose top-left corner is (lon, lat) degrees, `breite` x `hoehe` degrees large.
inline SichtBoxRec box(double lon, double lat, double breite, double hoehe) {
  SichtBoxRec b;
  b.linksOben = {std::round(lon * 100000), std::round(lat * 100000)};
  b.rechtsUnten = {std::round((lon + breite) * 100000), std::round((lat - hoehe) * 100000)};
  b.mitte = {(b.linksOben.lon + b.rechtsUnten.lon) / 2, (b.linksOben.lat + b.rechtsUnten.lat) / 2};
  return b;
}

}  // namespace korvian::testing
