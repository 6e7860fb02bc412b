#pragma once

#include <optional>

// Angle and distance formulas of the main program: the course between two fixes, the distance
// of a point from a route segment and a few angle helpers. Positions are in degrees.
namespace korvian::Navigation {

// π as the formulas take it.
inline constexpr double kPi = 3.14159265358979;

// A point as a pair of Singles: x is the longitude, y the latitude (the order of track points).
struct PunktXY {
  float x = 0;
  float y = 0;
};

// Course in whole degrees 0..360 (north 0, east 90; halves round to even, so 359.5 and above
// give 360) from the first position to the second. The longitude difference is taken the short
// way round and scaled by the cosine of the mean latitude, so the course is the true one for
// the short hops between fixes. No course (nullopt) when the positions do not differ.
std::optional<int> Kurs(double lat1, double lon1, double lat2, double lon2);

// Distance of p from the segment p1-p2 in plane degrees: the height of p over the line (Heron's
// formula), or the distance to p1 when the segment has no length. With strict, a point farther
// from one end than the segment is long is measured to the other end.
float AbstandZurStrecke(PunktXY p1, PunktXY p2, PunktXY p, bool strict);

// Angle in whole degrees 0..90 between the line p1-p2 (great-circle legs) and the north-south
// axis; 181 for equal points.
float Peilung(PunktXY p1, PunktXY p2);

// Angle in degrees 0..90 between the line p1-p2 (plane) and the north-south axis; 91 for equal
// points.
float LinienWinkel(PunktXY p1, PunktXY p2);

// atan(y / x), minus π when x < 0 (so results for x < 0 lie between -3π/2 and -π/2); 0 for the
// origin; x = 0 counts as 1e-11.
double ArcTan2(double x, double y);

// Arc sine and arc cosine in radians, single precision. An argument outside -1..1 raises
// VbError 5, as the square root of a negative number would.
float ArcSin(float x);
float ArcCos(float x);

}  // namespace korvian::Navigation
