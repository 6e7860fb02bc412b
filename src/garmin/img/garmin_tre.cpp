/*
 * Turns the header, level records and subdivision records of a TRE subfile into a flat list in
 * file order, then walks that list as a tree to find what a view box needs. levels_ must be filled
 * first, by ReadInfo or restoreHeader, because its counts and order tell ReadSubDivs which level a
 * record belongs to and how long it is. ShowGarmin does the missing reads on demand, passes
 * matching subdivisions to the RGN reader and hands complete results to the store. Errors met in
 * ReadSubDivs or ShowGarmin end up in the source's PendingError, while ReadInfo lets damaged-file
 * errors through.
 */
#include "garmin/img/garmin_tre.h"

#include "common/vb/vb_error.h"
#include "garmin/img/map_units.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace korvian::garmin {
namespace {

constexpr int kLevelRecordSize = 4;
constexpr int kMaxLevels = 16;
constexpr int kSubDivRecordSize = 16;
constexpr int kLastLevelRecordSize = 14;
constexpr int kMaxZoom = 15;

// The level records that `LevelInfo` lists ("zoom,bits,count," each); none when the text
// cannot come from ReadInfo.
std::optional<std::vector<TreLevel>> parseLevelInfo(const QString& text) {
  QStringList items = text.split(u',');
  // ReadInfo ends each record with a comma, so "3,18,1," splits into four items and the empty last
  // one has to go.
  if (items.back().isEmpty()) items.removeLast();
  if (items.size() % 3 != 0 || items.size() > 3 * kMaxLevels) return std::nullopt;
  std::vector<TreLevel> levels;
  for (qsizetype i = 0; i < items.size(); i += 3) {
    bool zoomOk = false, bitsOk = false, countOk = false;
    TreLevel level{items[i].toInt(&zoomOk), items[i + 1].toInt(&bitsOk), items[i + 2].toInt(&countOk)};
    // The ranges are those ReadInfo can produce: a 4-bit zoom, a byte of bits and a non-negative
    // 16-bit count.
    if (!zoomOk || !bitsOk || !countOk || level.zoom < 0 || level.zoom > kMaxZoom || level.bits < 0 || level.bits > 0xFF ||
        level.count < 0 || level.count > 0x7FFF) {
      return std::nullopt;
    }
    levels.push_back(level);
  }
  return levels;
}

}  // namespace

Garmin_TRE::Garmin_TRE(ImgSource& source, SubfileExtent extent, QString subFileName, const Clock& clock)
    : SubfileReader(source, extent), SubFileName(std::move(subFileName)), clock_(clock) {}

Garmin_TRE::HeaderFacts Garmin_TRE::headerFacts() const {
  return {Header, Locked, BNorth, BEast, BSouth, BWest, LevelInfo, subDivsOffset_, subDivsSize_};
}

bool Garmin_TRE::restoreHeader(const HeaderFacts& facts) {
  std::optional<std::vector<TreLevel>> levels = parseLevelInfo(facts.LevelInfo);
  if (!levels || facts.SubDivsOffset < 0 || facts.SubDivsSize < 0) return false;
  Header = facts.Header;
  Locked = facts.Locked;
  FileName = QStringLiteral("GARMIN TRE");
  BNorth = facts.BNorth;
  BEast = facts.BEast;
  BSouth = facts.BSouth;
  BWest = facts.BWest;
  LevelInfo = facts.LevelInfo;
  subDivsOffset_ = facts.SubDivsOffset;
  subDivsSize_ = facts.SubDivsSize;
  levels_ = std::move(*levels);
  MaxSubDivs = 0;
  for (const TreLevel& level : levels_) MaxSubDivs += level.count;
  // Subdivisions read under the former header would not match the new levels.
  Reset();
  return true;
}

bool Garmin_TRE::ReadInfo() {
  std::optional<ByteCursor> found = readHeader("GARMIN TRE", FileName);
  if (!found) return false;
  ByteCursor& header = *found;
  header.seek(Offset + 0x15);
  // North and east keep 0x800000 as +180 degrees; south and west use the lower threshold, which
  // turns the same value into -180.
  BNorth = unitsToDegrees(signedUnits(header.u24(), 0x800000));
  BEast = unitsToDegrees(signedUnits(header.u24(), 0x800000));
  BSouth = unitsToDegrees(signedUnits(header.u24(), 0x7FFFFF));
  BWest = unitsToDegrees(signedUnits(header.u24(), 0x7FFFFF));
  const qint64 levelsOffset = header.u32();
  const qint64 levelsSize = header.u32();
  subDivsOffset_ = header.u32();
  subDivsSize_ = header.u32();

  levels_.clear();
  LevelInfo.clear();
  MaxSubDivs = 0;
  ByteCursor records = source_.cursor(extent_, Offset + levelsOffset, levelsSize);
  records.seek(Offset + levelsOffset);
  if (levelsSize > kMaxLevels * kLevelRecordSize) failDamaged(QStringLiteral("%1 bytes of level records").arg(levelsSize));
  // A trailing piece shorter than a record is ignored: 10 bytes give two levels.
  for (qint64 i = 0; i + kLevelRecordSize <= levelsSize; i += kLevelRecordSize) {
    TreLevel level;
    level.zoom = records.u8() & 0x0F;
    level.bits = records.u8();
    level.count = records.s16();
    if (level.count < 0) failDamaged(QStringLiteral("Level %1 with %2 subdivisions").arg(level.zoom).arg(level.count));
    MaxSubDivs += level.count;
    LevelInfo += QStringLiteral("%1,%2,%3,").arg(level.zoom).arg(level.bits).arg(level.count);
    levels_.push_back(level);
  }
  return true;
}

void Garmin_TRE::ReadSubDivs(const SubdivisionStore* store, PlaceIndexFeed* feed) {
  subDivs_.clear();
  subDivsRead_ = false;
  QString failure;
  try {
    ByteCursor section = source_.cursor(extent_, Offset + subDivsOffset_, subDivsSize_);
    section.seek(Offset + subDivsOffset_);
    for (std::size_t r = 0; r < levels_.size(); ++r) {
      const bool lastLevel = r + 1 == levels_.size();
      // Only the last level's records lack the two-byte child number, so lastLevel must drive both
      // this size and ReadDivisions.
      const int recordSize = lastLevel ? kLastLevelRecordSize : kSubDivRecordSize;
      for (int k = 0; k < levels_[r].count; ++k) {
        if (section.end() - section.position() < recordSize) {
          failDamaged(QStringLiteral("Subdivision records end after %1 of %2").arg(subDivs_.size()).arg(MaxSubDivs));
        }
        Garmin_RGNSubDiv sub = ReadDivisions(section, lastLevel);
        sub.IndexID = static_cast<qint32>(subDivs_.size()) + 1;
        sub.Bits = static_cast<quint8>(levels_[r].bits);
        sub.Level = static_cast<quint8>(levels_[r].zoom);
        // One grid unit is 360 / 2^Bits degrees: with 18 bits, a Width of 16 reaches about 0.022
        // degrees to each side of the centre.
        const double unit = std::ldexp(360.0, -sub.Bits);
        sub.MaxLon = static_cast<float>(sub.Lon + sub.Width * unit);
        sub.MinLon = static_cast<float>(sub.Lon - sub.Width * unit);
        sub.MaxLat = static_cast<float>(sub.Lat + sub.Height * unit);
        sub.MinLat = static_cast<float>(sub.Lat - sub.Height * unit);
        sub.SubFileName = SubFileName;
        // Asked once the number, level, bounds and name are set; OffsetEnd is still -1 at this
        // point.
        sub.Cached = store && store->isCached(sub);
        // A record holds no end offset, so its end is known only when the next one has been read.
        if (!subDivs_.empty()) subDivs_.back().OffsetEnd = sub.OffsetRGN;
        subDivs_.push_back(std::move(sub));
      }
    }
  } catch (const VbError& e) {
    failure = e.description();
  }
  if (!subDivs_.empty()) DataOffsetStart = subDivs_.front().OffsetRGN + Offset;
  if (!failure.isEmpty() || static_cast<qint32>(subDivs_.size()) != MaxSubDivs) {
    source_.PendingError = QStringLiteral("GarminMap: Error %1 / %2 read Divisions").arg(failure, SubFileName);
  }
  // Set after a failure too, so later walks use what was read instead of reading the section
  // again.
  subDivsRead_ = true;
  if (feed) FeedPlaceIndex(*feed);
}

void Garmin_TRE::FeedPlaceIndex(PlaceIndexFeed& feed) const {
  if (levels_.empty()) return;
  const auto finest = std::min_element(levels_.begin(), levels_.end(),
                                       [](const TreLevel& a, const TreLevel& b) { return a.zoom < b.zoom; });
  for (const Garmin_RGNSubDiv& sub : subDivs_) {
    if (sub.Level == finest->zoom) feed.indexSubdivision(sub);
  }
}

bool Garmin_TRE::meetsBox(const Garmin_RGNSubDiv& sub, const ViewBox& box) const {
  // Boxes that merely share an edge count as meeting.
  return !(sub.MinLon > box.MaxLon || sub.MaxLon < box.MinLon || sub.MaxLat < box.MinLat || sub.MinLat > box.MaxLat);
}

// Walks breadth first from subdivision 1: more general subdivisions that meet the box queue their
// first child, and those at the wanted level are decoded unless cached. The walk goes no deeper
// from there.
void Garmin_TRE::ShowGarmin(int level, const ViewBox& box, Garmin_RGN* rgn, const TileLabels& labels,
                            SubdivisionStore& store, PlaceIndexFeed* feed) {
  ShowDivs = 0;
  ShowPoints = 0;
  LastAccess = clock_.now();
  try {
    if (!subDivsRead_) {
      if (levels_.empty() && !ReadInfo()) return;
      ReadSubDivs(&store, feed);
    }
  } catch (const VbError& e) {
    source_.PendingError = QStringLiteral("GarminMap: Error %1 / %2 read Divisions").arg(e.description(), SubFileName);
    return;
  }
  if (subDivs_.empty()) return;
  if (!rgn) {
    source_.PendingError = QStringLiteral("GarminMap: Error / no RGN subfile for ") + SubFileName;
    return;
  }

  // Each queue entry is a chain of siblings, walked in place. No subdivision is visited
  // twice, so a damaged tree cannot make the walk run long.
  const auto count = static_cast<qint32>(subDivs_.size());
  std::vector<bool> visited(static_cast<std::size_t>(count) + 1, false);
  std::vector<qint32> queue{1};
  const std::function<bool()> stop = [&store] { return store.stopRequested(); };
  // Indexed because push_back below may reallocate the queue.
  for (std::size_t p = 0; p < queue.size(); ++p) {
    for (qint32 c = queue[p]; !visited[c]; ++c) {
      visited[c] = true;
      Garmin_RGNSubDiv& sub = subDivs_[static_cast<std::size_t>(c) - 1];
      ++ShowDivs;
      if (meetsBox(sub, box)) {
        if (sub.Level == level && !sub.Cached) {
          const DecodedSubdivision objects = rgn->CacheRGN(sub, labels, stop);
          ShowPoints += objects.ShowPoints;
          if (!objects.PendingError.isEmpty()) source_.PendingError = objects.PendingError;
          // An incomplete decode is not stored and stays uncached, so a later walk tries it again.
          if (objects.Cached) sub.Cached = store.store(sub, objects);
          if (store.stopRequested()) return;
        } else if (sub.Level > level && sub.NextSub > c && sub.NextSub <= count) {
          // Reached only for a child number after its parent's and within the list, so the index
          // stays valid.
          queue.push_back(sub.NextSub);
        }
      }
      // subDivs_[c] is number c + 1. The chain also ends at a level change, in case the Terminate
      // mark is absent.
      const bool hasSibling = c < count && !sub.Terminate && subDivs_[static_cast<std::size_t>(c)].Level == sub.Level;
      if (!hasSibling) break;
    }
  }
}

// Keeps the levels and the section offsets, which the next ReadSubDivs relies on.
void Garmin_TRE::Reset() {
  subDivs_.clear();
  subDivsRead_ = false;
}

}  // namespace korvian::garmin
