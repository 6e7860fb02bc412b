#pragma once

namespace korvian::SystemAPI {

// Earth radius of the great-circle distance, km.
inline constexpr double kErdradiusKm = 6378.388;

// Great-circle distance in km of two positions in degrees on the sphere of kErdradiusKm (law of
// cosines, the angles held in single precision). Points that coincide within the precision give
// 0; antipodal points give half the circumference.
double Entfernung(double lat1, double lon1, double lat2, double lon2);

// Plane distance sqrt((x1 - x2)^2 + (y1 - y2)^2) in single precision; 0 when it overflows.
float EbenerAbstand(double x1, float y1, float x2, float y2);

}  // namespace korvian::SystemAPI
