#pragma once

#include "garmin/img/img_source.h"

#include <QString>

namespace korvian::garmin {

// One subdivision of a TRE subfile: a cell of one level whose objects lie in the RGN subfile.
struct Garmin_RGNSubDiv {
  qint64 OffsetRGN = 0;  // start of its objects within the RGN object data
  qint64 OffsetEnd = -1;  // OffsetRGN of the next subdivision; -1 for the last one
  quint8 ObjTyp = 0;      // bit 4 points, 5 indexed points, 6 polylines, 7 polygons
  float MaxLon = 0, MinLon = 0, MaxLat = 0, MinLat = 0;
  bool Cached = false;
  qint32 lonUnits = 0;  // centre in map units
  qint32 latUnits = 0;
  float Lon = 0, Lat = 0;  // centre in degrees
  float Width = 0, Height = 0;  // half sizes in units of the level grid
  bool Terminate = false;  // last among the children of its parent
  quint8 Bits = 0;
  quint8 Level = 0;
  qint32 IndexID = 0;  // 1-based in file order over all levels
  qint32 NextSub = 0;  // IndexID of its first child; 0 on the last level
  QString SubFileName;
};

// Reads one subdivision record (16 bytes, 14 on the last level) at the cursor's position.
Garmin_RGNSubDiv ReadDivisions(ByteCursor& record, bool lastLevel);

}  // namespace korvian::garmin
