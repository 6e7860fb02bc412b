#pragma once

#include <QtGlobal>

#include <cmath>

namespace korvian::garmin {

// Garmin map units: 2^24 units are 360 degrees. The system stores degrees x 100000.

inline constexpr double kDegreesPerUnit = 360.0 / 16777216.0;

// A 24-bit field as a signed unit value: values above `threshold` are negative. Bounds and
// centres use 0x800000 (north, east, centre longitude) or 0x7FFFFF (south, west, centre
// latitude) as the threshold, so 0x800000 reads as +180 or -180 degrees.
inline qint32 signedUnits(quint32 raw24, quint32 threshold) {
  return raw24 > threshold ? static_cast<qint32>(raw24) - 0x1000000 : static_cast<qint32>(raw24);
}

inline float unitsToDegrees(qint64 units) {
  return static_cast<float>(static_cast<double>(units) * kDegreesPerUnit);
}

// Degrees x 100000, rounded to the nearest whole number.
inline qint32 storedCoordinate(qint64 units) {
  return static_cast<qint32>(std::llround(static_cast<double>(units) * kDegreesPerUnit * 100000.0));
}

// A delta in units of a level grid of `bits` bits per coordinate, in map units.
inline qint64 shiftDelta(qint64 delta, int bits) {
  return bits < 24 ? delta * (qint64{1} << (24 - bits)) : delta;
}

}  // namespace korvian::garmin
