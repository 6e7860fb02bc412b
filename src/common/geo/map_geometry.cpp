/*
 * Measures map geometry on float coordinates. Segment distances mix two models: the foot of the
 * perpendicular is found in the plane of degrees, while the lengths compared are great-circle km
 * from Entfernung. GiveCourse works on the sphere and GiveAngle purely in the plane.
 */
#include "common/geo/map_geometry.h"

#include "common/geo/distance.h"
#include "common/geo/navigation.h"

#include <algorithm>
#include <cmath>

namespace korvian::SystemAPI {
namespace {

constexpr double kDegree = 0.0174532925199433;
constexpr double kPi = 3.14159265358979;
constexpr float kShortestSegment = 0.0001f;
constexpr float kNoSegmentKm = 1000.0f;

float distanceKm(float lat1, float lon1, float lat2, float lon2) {
  return static_cast<float>(Entfernung(lat1, lon1, lat2, lon2));
}

}  // namespace

float GiveSegDistance(float pLon, float pLat, float aLon, float aLat, float bLon, float bLat) {
  const float dAB = distanceKm(aLat, aLon, bLat, bLon);
  const float dPA = distanceKm(pLat, pLon, aLat, aLon);
  const float dPB = distanceKm(pLat, pLon, bLat, bLon);
  const float dx = bLon - aLon;
  const float dy = bLat - aLat;
  const float length = std::sqrt(dy * dy + dx * dx);
  float perpendicular = kNoSegmentKm;
  // Guards the divisions below; a shorter segment has no usable direction and keeps the 1000 km
  // default.
  if (length > kShortestSegment) {
    const float ux = dx / length;
    const float uy = dy / length;
    // t is the projection of P - A on the unit direction, in degrees. It is not clamped, so the
    // foot may lie beyond A or B; the end rules below deal with that.
    const float t = (pLat - aLat) * uy + (pLon - aLon) * ux;
    perpendicular = distanceKm(pLat, pLon, aLat + uy * t, aLon + ux * t);
  }
  // With A at longitude 0, B at 1 and P at 2 on the equator, dPA is 222.6 and dAB 111.3, so dPB,
  // 111.3, replaces the perpendicular of 0.
  if (dPA > dAB && dPA > dPB) return std::max(perpendicular, dPB);
  if (dPB > dAB) return std::max(perpendicular, dPA);
  return perpendicular;
}

float GiveCourse(float lat1, float lon1, float lat2, float lon2) {
  const float dLat = lat1 - lat2;
  const float dLon = lon1 - lon2;
  // Equal longitudes leave early, which also keeps coinciding points away from the division by
  // sin(d).
  if (dLon == 0.0f) return dLat > 0.0f ? 180.0f : 0.0f;
  const double a1 = lat1 * kDegree;
  const double o1 = lon1 * kDegree;
  const double a2 = lat2 * kDegree;
  const double o2 = lon2 * kDegree;
  const double c = std::sin(a1) * std::sin(a2) + std::cos(a2) * std::cos(a1) * std::cos(o1 - o2);
  const double d = Navigation::ArcCos(static_cast<float>(c));
  // The spherical law of cosines solved for the cosine of the angle at point 1.
  const double r = (std::sin(a2) - std::sin(a1) * c) / (std::sin(d) * std::cos(a1));
  const float e = static_cast<float>(Navigation::ArcCos(static_cast<float>(r)) / kDegree);
  // The arc cosine covers only 0 to 180, so the sign of dLon picks the half: from longitude 9 to 8
  // on the equator, 90 becomes 270.
  return dLon > 0.0f ? 360.0f - e : e;
}

float GiveAngle(float x1, float y1, float x2, float y2) {
  if (x1 - x2 == 0.0f && y1 - y2 == 0.0f) return 0.0f;
  const float length = std::sqrt((y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2));
  const float cx = (x2 - x1) / length;
  // An arc cosine built from atan: a is the angle from the X axis, 0 to 180. The small addend
  // keeps the divisor above zero when cx is 1 or -1.
  double a = (std::atan(-cx / (std::sqrt(1.0 - double(cx) * cx) + 0.0000001)) + 2 * std::atan(1.0)) * 180 / kPi;
  if (a == 0.0) a = cx > 1.0f ? 0.0 : 180.0;
  const float cy = (y2 - y1) / length;
  float b = static_cast<float>(std::atan(cy / (std::sqrt(1.0 - double(cy) * cy) + 0.0000001)) * 180 / kPi);
  // Due west has cy 0, and 180 here makes b match a in the next test.
  if (b == 0.0f) b = cy > 1.0f ? 0.0f : 180.0f;
  if (std::nearbyint(b) == std::nearbyint(a)) return 90.0f - b;
  if (a > 90 && a < 180 && b > 0 && b < 90) return static_cast<float>(450 - a);
  // South-west: a is 135 and b is -45, giving 225.
  if (a > 90 && a < 180 && b < 0) return b + 270.0f;
  return static_cast<float>(a + 90);
}

}  // namespace korvian::SystemAPI
