#pragma once

#include "common/run/clock.h"
#include "garmin/img/garmin_rgn.h"

#include <QDateTime>

#include <array>
#include <vector>

namespace korvian::garmin {

// One map-level record of a TRE subfile, from the least to the most detailed level.
struct TreLevel {
  int zoom = 0;   // Garmin level 0..15
  int bits = 0;   // bits per coordinate
  int count = 0;  // subdivisions of the level
};

// A view box in degrees.
struct ViewBox {
  float MaxLon = 0;
  float MaxLat = 0;
  float MinLon = 0;
  float MinLat = 0;
};

// Where decoded subdivisions go: the map cache. Implemented by the cache server.
class SubdivisionStore {
 public:
  virtual ~SubdivisionStore() = default;
  // Whether the cache holds the subdivision already; asked when the subdivisions are read.
  virtual bool isCached(const Garmin_RGNSubDiv& subDiv) const = 0;
  // Stores a completely decoded subdivision; returns whether it now counts as cached.
  virtual bool store(const Garmin_RGNSubDiv& subDiv, const DecodedSubdivision& objects) = 0;
  // Asked before every object and after every decoded subdivision.
  virtual bool stopRequested() const = 0;
};

// Takes the most detailed subdivisions of a tile for the place index. Never raises.
class PlaceIndexFeed {
 public:
  virtual ~PlaceIndexFeed() = default;
  virtual void indexSubdivision(const Garmin_RGNSubDiv& subDiv) = 0;
};

// Reader of one TRE subfile: the tile's bounds, levels and subdivision tree.
class Garmin_TRE : public SubfileReader {
 public:
  Garmin_TRE(ImgSource& source, SubfileExtent extent, QString subFileName, const Clock& clock = systemClock());

  // Reads the header and the level records; false (with PendingError) when the subfile is
  // no TRE subfile. Raises a damaged-file error when a field points outside the subfile.
  bool ReadInfo();
  // Reads every subdivision record; the store (may be null) gives the cached marks. Never
  // raises: records that cannot be read park an error, and what was read is kept. With a feed,
  // the subdivisions read then go to it as FeedPlaceIndex hands them.
  void ReadSubDivs(const SubdivisionStore* store, PlaceIndexFeed* feed = nullptr);
  // Hands the subdivisions of the most detailed level read so far to `feed`, in file order.
  void FeedPlaceIndex(PlaceIndexFeed& feed) const;
  // Decodes every subdivision of `level` that meets `box` and is not cached yet, and hands
  // it to the store; walks only the branches of the tree that meet the box. Never raises:
  // errors are parked in PendingError. When the walk reads the subdivisions, they go to
  // `feed` (may be null) as well.
  void ShowGarmin(int level, const ViewBox& box, Garmin_RGN* rgn, const TileLabels& labels, SubdivisionStore& store,
                  PlaceIndexFeed* feed = nullptr);
  // Forgets the subdivisions, so that the next walk reads them (and their marks) again.
  void Reset();

  // What ReadInfo takes from the header, as the per-map database keeps it.
  struct HeaderFacts {
    qint32 Header = 0;
    bool Locked = false;
    float BNorth = 0, BEast = 0, BSouth = 0, BWest = 0;
    QString LevelInfo;
    qint64 SubDivsOffset = 0;
    qint64 SubDivsSize = 0;
  };
  HeaderFacts headerFacts() const;
  // Sets the header facts without reading the subfile, as ReadInfo would have set them; false
  // (and nothing changed) for facts no TRE header can hold.
  bool restoreHeader(const HeaderFacts& facts);

  const std::vector<TreLevel>& levels() const { return levels_; }
  const std::vector<Garmin_RGNSubDiv>& SubDivs() const { return subDivs_; }
  bool subDivsRead() const { return subDivsRead_; }

  QString SubFileName;
  qint64 DataOffsetStart = 0;
  QString FileName;  // the type text of the header
  float BNorth = 0, BEast = 0, BSouth = 0, BWest = 0;
  QString LevelInfo;  // "zoom,bits,count," per level record
  QDateTime LastAccess;
  quint8 ClearDelete = 0;  // mark of the cache eviction
  qint32 MaxSubDivs = 0;
  qint32 ShowPoints = 0;
  qint32 ShowDivs = 0;

 private:
  bool meetsBox(const Garmin_RGNSubDiv& sub, const ViewBox& box) const;

  const Clock& clock_;
  std::vector<TreLevel> levels_;
  qint64 subDivsOffset_ = 0;
  qint64 subDivsSize_ = 0;
  std::vector<Garmin_RGNSubDiv> subDivs_;
  bool subDivsRead_ = false;
};

}  // namespace korvian::garmin
