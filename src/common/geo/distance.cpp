/*
 * Turns two positions into a distance, either over the sphere or in the plane. Angles are narrowed
 * to float before the trigonometry, which then runs in double. A non-finite outcome becomes 0 in
 * both functions, so NaN does not reach a caller.
 */
#include "common/geo/distance.h"

#include <cmath>
#include <numbers>

namespace korvian::SystemAPI {
namespace {

float radians(double degrees) {
  return static_cast<float>(degrees * std::numbers::pi / 180.0);
}

}  // namespace

double Entfernung(double lat1, double lon1, double lat2, double lon2) {
  const double phi1 = radians(lat1);
  const double phi2 = radians(lat2);
  const double deltaLambda = std::fabs(static_cast<double>(radians(lon1)) - radians(lon2));
  const double r = std::sin(phi1) * std::sin(phi2) +
                   std::cos(deltaLambda) * std::cos(phi1) * std::cos(phi2);
  // Rounding can lift r just past 1, where acos would return NaN.
  if (!std::isfinite(r) || r >= 1.0 || std::fabs(r - 1.0) < 1e-15) {
    return 0;
  }
  if (r <= -1.0) {
    return std::numbers::pi * kErdradiusKm;
  }
  return std::acos(r) * kErdradiusKm;
}

float EbenerAbstand(double x1, float y1, float x2, float y2) {
  const double dx = x1 - x2;
  const double dy = static_cast<double>(y1) - y2;
  const float abstand = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  return std::isfinite(abstand) ? abstand : 0.0f;
}

}  // namespace korvian::SystemAPI
