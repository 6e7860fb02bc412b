#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace korvian::garmin {

// The objects of one subdivision in the system's terms, as the cache tables hold them
// (coordinates in degrees x 100000).

// A point for `Nodes_NN`.
struct GarminNode {
  qint64 NodeID = 0;  // file position just past the point's record
  QString Name;
  qint32 Lat = 0;
  qint32 Lon = 0;
  int Level = 0;
  int TypID = 0;        // type key: type x 256 + subtype
  int indexNumber = 0;  // 1-based among the indexed points of the subdivision; 0 for others
};

// A point of interest for `POIData_NN`.
struct GarminPoi {
  qint64 NodeID = 0;
  QString POIName;
  qint32 Lat = 0;
  qint32 Lon = 0;
  int Level = 12;
  int POIID = 0;
  QString POIInfo;
};

enum class ShapeTable { Streets, Paths, Buildings };

struct GarminShapePoint {
  qint32 Lat = 0;
  qint32 Lon = 0;
};

// A polyline or polygon; one row per point in `Streets_NN`, `Paths_NN` or `Buildings_NN`,
// numbered from 1, the name on the first row only.
struct GarminShape {
  qint64 WayID = 0;  // file position of the first byte of the object's bit stream
  ShapeTable table = ShapeTable::Streets;
  bool polygon = false;
  int TypID = 0;
  int Level = 0;  // stored in Streets_NN only
  QString Name;            // the display label
  QStringList searchNames;  // a road's further labels (its street name after its number)
  qint32 LatIndex = 0;
  qint32 LonIndex = 0;
  std::vector<GarminShapePoint> points;
};

struct DecodedSubdivision {
  std::vector<GarminNode> nodes;
  std::vector<GarminPoi> pois;
  std::vector<GarminShape> shapes;
  qint32 ShowPoints = 0;  // object records read, stored or not
  // True when the whole subdivision was decoded; false after a stop request or a broken
  // record, in which case the lists are empty.
  bool Cached = false;
  QString PendingError;
};

// "Streets_05", "Paths_12" and so on.
QString cacheTableName(ShapeTable table, int level);

}  // namespace korvian::garmin
