#pragma once

#include <QString>

namespace korvian::garmin {

// Garmin object types in the system's terms: display levels (1 most general), class codes
// (the leading digits of the type numbers), track grades and POI kinds.

// Display level 1..14 of a point by its type key (type x 256 + subtype).
int GetLevel(int typeKey);

// Track grade 1..5 of a line label that is exactly one of the grade texts, else 0.
int GetTrackTyp(const QString& label);

// How a line or polygon is stored. Level 0: the object is not stored.
struct ShapeClass {
  int level = 0;
  int TypClass = 0;
  int TrackTyp = 0;
};

// A line by its 6-bit type; the label decides the grade of tracks.
ShapeClass GetLineLevel(int lineType, const QString& label);
// A polygon by its 7-bit type.
ShapeClass GetPolygonLevel(int polygonType);

// The system's POI kind of a point type key (0: none) and its tag text ("|key|value", may be
// empty).
struct PoiKind {
  int POIID = 0;
  QString POIInfo;
};
PoiKind GetPOIID(int typeKey);

}  // namespace korvian::garmin
