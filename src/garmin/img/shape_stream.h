#pragma once

#include <QByteArray>

#include <vector>

namespace korvian::garmin {

// The step from one point of a polyline or polygon to the next, in units of the level grid.
struct ShapeDelta {
  qint64 lon = 0;
  qint64 lat = 0;
};

// Decodes the bit stream of a polyline or polygon into the deltas of the points after its
// first one. `info` holds the longitude base (low four bits) and latitude base (high four
// bits); `extraBit` says every point starts with one unused bit, read once before its
// longitude (escaped longitude fields carry none). Bits left over that cannot make a whole
// point are padding.
std::vector<ShapeDelta> decodeShapeStream(const QByteArray& stream, quint8 info, bool extraBit);

}  // namespace korvian::garmin
