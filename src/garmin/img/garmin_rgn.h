#pragma once

#include "garmin/img/garmin_lbl.h"
#include "garmin/img/garmin_net.h"
#include "garmin/img/garmin_rgnsubdiv.h"
#include "garmin/img/rgn_objects.h"
#include "garmin/img/subfile_reader.h"

#include <functional>

namespace korvian::garmin {

// The label readers of a map tile that the RGN decoder needs; either may be missing.
struct TileLabels {
  Garmin_LBL* lbl = nullptr;
  Garmin_NET* net = nullptr;
};

// Reader of one RGN subfile: decodes the points, lines and polygons of a subdivision.
class Garmin_RGN : public SubfileReader {
 public:
  Garmin_RGN(ImgSource& source, SubfileExtent extent);

  // Reads the header; false (with PendingError) when the subfile is no RGN subfile.
  bool ReadInfo();
  // Decodes the objects of `subDiv`. `stopRequested` is asked before every object; when it
  // answers true the result is returned uncached and empty. Never raises: a damaged
  // subdivision comes back uncached with its error text.
  DecodedSubdivision CacheRGN(const Garmin_RGNSubDiv& subDiv, const TileLabels& labels,
                              const std::function<bool()>& stopRequested);

  // What ReadInfo takes from the header, as the per-map database keeps it.
  struct HeaderFacts {
    qint32 Header = 0;
    bool Locked = false;
    qint64 OffsetData = 0;
    qint64 OffsetLength = 0;
  };
  HeaderFacts headerFacts() const { return {Header, Locked, OffsetData, OffsetLength}; }
  // Sets the header facts without reading the subfile; false for negative offsets.
  bool restoreHeader(const HeaderFacts& facts);

  QString FileName;  // the type text of the header
  qint32 ShowPoints = 0;
  qint64 OffsetData = 0;
  qint64 OffsetLength = 0;
};

}  // namespace korvian::garmin
