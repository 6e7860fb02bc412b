#pragma once

#include "garmin/img/label_decoder.h"
#include "garmin/img/subfile_reader.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace korvian::garmin {

// A section of an LBL subfile: offset from the subfile start, length and record size.
struct LblSection {
  qint64 offset = 0;
  qint64 length = 0;
  qint32 recordSize = 0;
};

// A record of the region section: its country (1-based record number) and name.
struct LblRegion {
  int countryIndex = 0;
  QString name;
};

// A record of the city section. A point city names an indexed point of the tile's RGN
// subfile (1-based point number within a 1-based subdivision); any other city has a label.
struct LblCity {
  bool isPoint = false;
  int pointIndex = 0;
  int subdivision = 0;
  qint64 labelOffset = 0;
  // 1-based record number of the region section, or of the country section when the city
  // lies in no region (info bit 14); the other one is 0.
  int regionIndex = 0;
  int countryIndex = 0;
};

// Reader of one LBL subfile: the header and the labels, each decoded once and then cached.
class Garmin_LBL : public SubfileReader {
 public:
  Garmin_LBL(ImgSource& source, SubfileExtent extent, QString fileName);

  // Reads the header; false (with PendingError) when the subfile is no LBL subfile.
  bool ReadInfo();
  // The text of the label at `lblOffset` (in units of the offset multiplier); with `isPOI`
  // the offset names a record of the POI properties (the first one at 0), whose label is
  // returned. "" for label offset 0.
  // Raises a damaged-file error for an offset outside the label data.
  QString ReadLBL(qint64 lblOffset, bool isPOI = false);
  // Drops the decoded labels.
  void Reset();
  bool NameExist(qint64 lblOffset) const;

  // The records of the place sections, in file order. A section of at most one byte has none.
  // A name that cannot be read is empty and parks its error; a record cut short by the end of
  // the subfile raises a damaged-file error.
  QStringList ReadCountries();
  std::vector<LblRegion> ReadRegions();
  std::vector<LblCity> ReadCities();

  // What ReadInfo takes from the header, as the per-map database keeps it.
  struct HeaderFacts {
    qint32 Header = 0;
    bool Locked = false;
    qint64 OffsetData = 0;
    qint64 OffsetLength = 0;
    qint32 DataOffsetMulti = 1;
    LabelEncoding Encoding = LabelEncoding::EightBit;
    LblSection Countries, Regions, Cities, PoiIndex, PoiProperties;
    qint32 POIOffsetMulti = 1;
    quint8 POIGlobalMask = 0;
  };
  HeaderFacts headerFacts() const;
  // Sets the header facts without reading the subfile, as ReadInfo would have set them, and
  // drops the decoded labels; false (and nothing changed) for facts no LBL header can hold.
  bool restoreHeader(const HeaderFacts& facts);

  QString FileName;  // the subfile's directory name
  qint64 OffsetData = 0;
  qint64 OffsetLength = 0;
  qint32 DataOffsetMulti = 1;
  LabelEncoding Encoding = LabelEncoding::EightBit;
  LblSection Countries, Regions, Cities, PoiIndex, PoiProperties;
  qint32 POIOffsetMulti = 1;
  quint8 POIGlobalMask = 0;

 private:
  ByteCursor sectionCursor(const LblSection& section);
  QString placeName(quint32 labelField);

  LazyBytes labelData_;
  LazyBytes poiProperties_;
  QHash<qint64, QString> labelCache_;
  QHash<qint64, QString> poiLabelCache_;
};

}  // namespace korvian::garmin
