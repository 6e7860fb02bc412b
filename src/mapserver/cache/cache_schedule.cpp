/*
 * Turns the interval that has just elapsed into the work of one cache step, keeping nothing
 * between calls. The interval gives a stage, the stage divides the view's extent into margins, and
 * the margins widen the view to the box to fill or trim. Margins carry a sign, so the box
 * functions need not ask which edge is larger.
 */
#include "mapserver/cache/cache_schedule.h"

#include <cmath>

namespace korvian::mapserver {
namespace {

constexpr float kMinMarginBase = 1000;
constexpr float kMinMarginSpread = 2500;
constexpr double kMaxMargin = 50000;
constexpr int kTrimMargins = 5;

double sign(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// The smallest margin of a stage, in single precision.
double minimumMargin(float stage) { return kMinMarginBase + kMinMarginSpread / stage; }

}  // namespace

// The interval is also the schedule's position, so a returned interval must match the case of the
// stage meant to follow. From 2 the stages run 10, 5, 1, 2, 3; the 1000 after stage 3 falls to the
// default, stage 6, whose 500 leads back to 5.
CacheStep StageAfter(int elapsedMs) {
  switch (elapsedMs) {
    case 2: return {10, 500};
    case 500: return {5, 5000};
    case 5000: return {1, 10000};
    case 10000: return {2, 15000};
    case 15000: return {3, 1000};
    default: return {6, 500};
  }
}

CacheMargins MarginsOf(const CacheBox& view, float stage) {
  double lon = (view.west - view.east) / stage;
  double lat = (view.north - view.south) / stage;
  if (std::abs(lon) < kMinMarginBase) {
    lon = sign(lon) * minimumMargin(stage);
  } else if (std::abs(lon) > kMaxMargin) {
    lon = sign(lon) * kMaxMargin;
  }
  if (std::abs(lat) < kMinMarginBase) {
    lat = sign(lat) * minimumMargin(stage);
  } else if (lat > kMaxMargin) {
    lat = kMaxMargin;
  }
  return {lon, lat};
}

CacheShift ShiftFrom(const CacheBox& remembered, const CacheBox& view) {
  CacheShift shift;
  const double a = remembered.west - view.west;
  const double b = remembered.east - view.east;
  // Equal differences mean the view moved as a whole. With 100 to 200 remembered and 50 to 200 in
  // view, a is 50 and b is 0, which gives -1.
  if (a != b) shift.lon = b > a ? 1 : -1;
  const double c = remembered.north - view.north;
  const double d = remembered.south - view.south;
  if (c != d) shift.lat = d > c ? 1 : -1;
  return shift;
}

CacheBox FillBox(const CacheBox& view, const CacheMargins& m, const CacheShift& shift) {
  // With west below east m.lon is negative, so a shift of +1 moves the box west: a margin of
  // -10000 adds -3333.33 to both edges.
  const double lonShift = shift.lon * m.lon / 3;
  const double latShift = shift.lat * m.lat / 3;
  return {std::floor(view.west + m.lon + lonShift), std::floor(view.north + m.lat + latShift),
          std::floor(view.east - m.lon + lonShift), std::floor(view.south - m.lat + latShift)};
}

CacheBox TrimBox(const CacheBox& view, const CacheMargins& m) {
  return {std::floor(view.west + kTrimMargins * m.lon), std::floor(view.north + kTrimMargins * m.lat),
          std::floor(view.east - kTrimMargins * m.lon), std::floor(view.south - kTrimMargins * m.lat)};
}

LevelRange FillLevels(int viewLevel, float stage) {
  if (stage == 10) {
    if (viewLevel < 6) return {1, 4};
    if (viewLevel <= 11) return {3, viewLevel - 2};
    return {7, 12};
  }
  if (viewLevel <= 8) return {1, viewLevel};
  // Level 13 gives 14 and is raised to 15; level 15 gives 16, which LoadCache cuts back to 15.
  const int top = viewLevel + 1;
  return {1, top == 14 ? 15 : top};
}

bool Contains(const CacheBox& held, const CacheBox& box) {
  return held.west <= box.west && held.east >= box.east && held.north >= box.north && held.south <= box.south;
}

}  // namespace korvian::mapserver
