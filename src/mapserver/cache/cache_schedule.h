#pragma once

// The rules of the display cache schedule: which stage an elapsed interval means, how far a
// stage widens the view, which levels it loads and which boxes it fills and trims. Plain
// functions of their inputs; the job (display_cache.h) keeps the state.

#include <array>

namespace korvian::mapserver {

// A box in 1/100000 degree: west, north, east, south edge.
struct CacheBox {
  double west = 0;
  double north = 0;
  double east = 0;
  double south = 0;
  bool operator==(const CacheBox&) const = default;
};

// The stage of a step and the interval before the next one.
struct CacheStep {
  float stage = 0;
  int nextIntervalMs = 0;
};
// By the interval that has just elapsed: 2 ms -> stage 10, 500 -> 5, 5000 -> 1, 10000 -> 2,
// 15000 -> 3, anything else -> 6.
CacheStep StageAfter(int elapsedMs);

// The margin on each side: the view's extent divided by the stage, at least 1000 + 2500 / stage
// and at most 50000 (longitude both ways, latitude only upwards, as the sign of the margin says).
struct CacheMargins {
  double lon = 0;
  double lat = 0;
};
CacheMargins MarginsOf(const CacheBox& view, float stage);

// -1, 0 or +1 per axis: the way the view moved since the remembered box (stage 1 only).
struct CacheShift {
  int lon = 0;
  int lat = 0;
};
CacheShift ShiftFrom(const CacheBox& remembered, const CacheBox& view);

// The view widened by the margins and moved a third of a margin by the shift, rounded down.
CacheBox FillBox(const CacheBox& view, const CacheMargins& margins, const CacheShift& shift);
// The view widened by five margins, rounded down.
CacheBox TrimBox(const CacheBox& view, const CacheMargins& margins);

// Levels a step loads: stage 10 a few coarse levels, the other stages 1 up to the view's level
// (one more from level 9, and 15 for 13 and 14).
struct LevelRange {
  int min = 0;
  int max = 0;
};
LevelRange FillLevels(int viewLevel, float stage);

// Whether held contains box (edges on the held edges count as inside).
bool Contains(const CacheBox& held, const CacheBox& box);

}  // namespace korvian::mapserver
