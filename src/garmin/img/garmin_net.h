#pragma once

#include "garmin/img/subfile_reader.h"

#include <vector>

namespace korvian::garmin {

// Reader of one NET subfile: finds the labels of a road through its road record.
class Garmin_NET : public SubfileReader {
 public:
  Garmin_NET(ImgSource& source, SubfileExtent extent);

  // Reads the header; false (with PendingError) when the subfile is no NET subfile.
  bool ReadInfo();
  // The label offsets of the road record at `netOffset` (before the header's multiplier) of
  // the road-record section, in record order: mkgmap puts a road's number before its street
  // name. Raises a damaged-file error for a record outside the section.
  std::vector<qint64> ReadNET(qint64 netOffset);

  // What ReadInfo takes from the header, as the per-map database keeps it.
  struct HeaderFacts {
    qint32 Header = 0;
    bool Locked = false;
    qint64 RoadsOffset = 0;
    qint64 RoadsLength = 0;
    int RoadsShift = 0;
  };
  HeaderFacts headerFacts() const;
  // Sets the header facts without reading the subfile, as ReadInfo would have set them; false
  // (and nothing changed) for facts no NET header can hold.
  bool restoreHeader(const HeaderFacts& facts);

  QString FileName;  // the type text of the header

 private:
  qint64 roadsOffset_ = 0;
  qint64 roadsLength_ = 0;
  int roadsShift_ = 0;
  LazyBytes roads_;
};

// Reader of one NOD subfile: only its header is read.
class Garmin_NOD : public SubfileReader {
 public:
  Garmin_NOD(ImgSource& source, SubfileExtent extent);

  bool ReadInfo();

  struct HeaderFacts {
    qint32 Header = 0;
    bool Locked = false;
  };
  HeaderFacts headerFacts() const { return {Header, Locked}; }
  bool restoreHeader(const HeaderFacts& facts);

  QString FileName;  // the type text of the header
};

}  // namespace korvian::garmin
