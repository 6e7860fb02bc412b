#pragma once

#include "platform/dao/handles/dao.h"

#include <QString>

#include <cstdint>

namespace korvian {

// A location of the traffic database; all zero and empty when none was found.
struct TMCOrt {
  float X = 0;          // longitude, degrees
  float Y = 0;          // latitude, degrees
  std::int32_t Code = 0;
  QString Name;         // FIRST_NAME
};

namespace Navigation {

// The location of POINTS nearest (plane degrees) to lon/lat inside the square of half width box
// (1/100000 degree), bounds exclusive; rows without a position are skipped, the first of equal
// rows wins.
TMCOrt TMCOrtSuchen(float lon, float lat, float box, dao::Database& datenbank);

}  // namespace Navigation
}  // namespace korvian
