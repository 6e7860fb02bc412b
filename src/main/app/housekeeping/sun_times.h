#pragma once

#include <QDate>

namespace korvian {

// Sunrise and sunset of one day as times of day (hours 0 to 24 in the given zone), with the
// horizon depression of the month. Where the sun does not set the whole day is day; where it
// does not rise, night.
struct SonnenZeiten {
  double aufgang = 0;   // hours
  double untergang = 0;  // hours
  bool immerTag = false;
  bool immerNacht = false;
};

// Horizon depression in arc minutes for the month (1..12) on the given hemisphere.
double horizontSenkung(int monat, bool nordhalbkugel);

// Sun times for a position in decimal degrees (east and north positive); zoneStunden is the
// zone's offset from UTC in hours (0 gives UTC). Latitude 0 counts as 52.5 degrees north,
// longitude 0 as 13.5 degrees east (the place used while there is no position).
SonnenZeiten sonnenZeiten(const QDate& tag, double breite, double laenge, double zoneStunden);

}  // namespace korvian
