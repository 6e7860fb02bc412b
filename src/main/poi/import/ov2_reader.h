#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace korvian {

// One POI record (type 2 or 3) of an OV2 file.
struct Ov2Poi {
  double longitude = 0;
  double latitude = 0;
  QString name;
  bool operator==(const Ov2Poi&) const = default;
};

struct Ov2Inhalt {
  std::vector<Ov2Poi> pois;
  int skipperRecords = 0;  // type 1 records passed over
  bool truncated = false;  // reading stopped at a record too short or running past the end
};

// Reads the records of an OV2 file (little-endian): type 0 deleted records and type 1 skipper
// records are passed over, types 2 and 3 are POIs (coordinates in 1/100000 degree, a
// zero-ended name of at most 1000 bytes, UTF-8 when valid, else Windows-1252), any other byte
// is skipped alone. A record of type 0, 2 or 3 shorter than its minimum (5; 14 bytes) or
// running past the end of the data ends the reading there; what was read is kept.
Ov2Inhalt readOv2(const QByteArray& bytes);

}  // namespace korvian
