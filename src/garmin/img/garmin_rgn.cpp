/*
 * Decodes the map objects of one subdivision from the RGN subfile into nodes, POIs and shapes.
 * Once ReadInfo or restoreHeader has set the offsets, CacheRGN cuts out the subdivision's bytes
 * and gives them to a SubdivisionDecoder, which locates the section of each object kind and
 * decodes the records in order. Names come from the tile's label readers, and trouble with a name
 * is only noted while the object is kept. Damaged object data or a stop request leaves the decoder
 * as an exception instead, and CacheRGN then returns the subdivision empty and uncached.
 */
#include "garmin/img/garmin_rgn.h"

#include "common/vb/vb_error.h"
#include "garmin/img/map_units.h"
#include "garmin/img/shape_stream.h"
#include "garmin/img/type_mapping.h"

#include <array>
#include <cmath>

namespace korvian::garmin {
namespace {

constexpr quint32 kLabelOffsetMask = 0x3FFFFF;
// The top two bits of the 24-bit label field mean one thing for points (subtype byte, POI) and
// another for lines and polygons (NET reference, extra bit); the low 22 bits are the offset.
constexpr quint32 kSubtypeFlag = 0x800000;
constexpr quint32 kPoiFlag = 0x400000;
constexpr quint32 kNetFlag = 0x800000;
constexpr quint32 kExtraBitFlag = 0x400000;
constexpr qint64 kUnitLimit = qint64{1} << 24;  // beyond 360 degrees

// The order matters twice: kind n has bit 0x10 << n in ObjTyp, and the sections follow each other
// in this order in the data.
enum Section { kPoints, kIndexedPoints, kPolylines, kPolygons, kSectionCount };

// Thrown out of the decoding loops when the caller asks to stop.
struct StopRequested {};

qint32 storedChecked(qint64 units) {
  if (units <= -kUnitLimit || units >= kUnitLimit) {
    failDamaged(QStringLiteral("Coordinate %1 outside the map range").arg(units));
  }
  return storedCoordinate(units);
}

// 100 x degrees in single precision, rounded half to even.
qint32 cellIndex(qint64 units) {
  const float degrees = unitsToDegrees(units);
  return static_cast<qint32>(std::nearbyint(100.0f * degrees));
}

// An uncached subdivision keeps nothing of what was decoded before the stop.
void dropObjects(DecodedSubdivision& out) {
  out.nodes.clear();
  out.pois.clear();
  out.shapes.clear();
}

ShapeTable tableOf(int typClass) {
  if (typClass == 89) return ShapeTable::Buildings;
  if (typClass == 33) return ShapeTable::Paths;
  return ShapeTable::Streets;
}

// Decodes one subdivision's object data.
class SubdivisionDecoder {
 public:
  // start_ reads the position from the member data_, not from the moved parameter, which works
  // because data_ is declared before it.
  SubdivisionDecoder(ByteCursor data, const Garmin_RGNSubDiv& subDiv, const TileLabels& labels,
                     const std::function<bool()>& stopRequested, DecodedSubdivision& out)
      : data_(std::move(data)),
        start_(data_.position()),
        subDiv_(subDiv),
        labels_(labels),
        stopRequested_(stopRequested),
        out_(out) {}

  // The data opens with a 16-bit pointer for each kind present except the first, whose section
  // begins right after the pointers. Pointers count from start_: with ObjTyp 0x30 and one plain
  // point of 8 bytes, the single pointer holds 2 + 8 = 10.
  void run() {
    std::array<qint64, kSectionCount> starts{-1, -1, -1, -1};
    int first = -1;
    for (int kind = kPoints; kind < kSectionCount; ++kind) {
      if (!(subDiv_.ObjTyp & (0x10 << kind))) continue;
      if (first < 0) {
        first = kind;
      } else {
        starts[kind] = start_ + data_.u16();
      }
    }
    // With none of the four bits set, first is still -1 and the data is taken as plain points.
    starts[std::max(first, 0)] = data_.position();
    // With fewer than two bytes left there is no object to decode; the subdivision still counts as
    // decoded, but empty.
    if (data_.position() + 1 >= data_.end()) return;

    for (int kind = kPoints; kind < kSectionCount; ++kind) {
      if (starts[kind] < 0) continue;
      // A section ends where the next kind present begins; the last one runs to the end of the
      // data.
      qint64 sectionEnd = data_.end();
      for (int next = kind + 1; next < kSectionCount; ++next) {
        if (starts[next] >= 0) {
          sectionEnd = starts[next];
          break;
        }
      }
      data_.seek(starts[kind]);
      int indexNumber = 0;
      while (data_.position() < sectionEnd) {
        if (stopRequested_ && stopRequested_()) throw StopRequested{};
        ++out_.ShowPoints;
        if (kind == kPoints || kind == kIndexedPoints) {
          // Numbers run from 1 over every indexed point, including POIs and those not stored, so
          // they match the position in the section; plain points get 0.
          decodePoint(kind == kIndexedPoints ? ++indexNumber : 0);
        } else {
          decodeShape(kind == kPolygons);
        }
      }
    }
  }

 private:
  QString label(qint64 offset, bool isPoi) {
    if (!labels_.lbl) {
      if (offset != 0) noteError(QStringLiteral("No LBL subfile for ") + subDiv_.SubFileName);
      return QString();
    }
    try {
      return labels_.lbl->ReadLBL(offset, isPoi);
    } catch (const VbError& e) {
      noteError(e.description());
      return QString();
    }
  }

  // The labels of the road record at `netOffset`; one empty label when it cannot be read.
  QStringList roadLabels(qint64 netOffset) {
    if (!labels_.net) {
      noteError(QStringLiteral("No NET subfile for ") + subDiv_.SubFileName);
      return {QString()};
    }
    try {
      QStringList texts;
      // label() catches its own errors, so one bad text becomes empty and the rest are still read;
      // the catch below is for the road record itself. Either way the list has an entry, which
      // decodeShape needs for takeFirst.
      for (const qint64 offset : labels_.net->ReadNET(netOffset)) texts.append(label(offset, false));
      return texts;
    } catch (const VbError& e) {
      noteError(e.description());
      return {QString()};
    }
  }

  void noteError(const QString& description) {
    out_.PendingError = QStringLiteral("GarminMap: Error by Read Data / ") + description;
  }

  void decodePoint(int indexNumber) {
    const int type = data_.u8();
    const quint32 labelField = data_.u24();
    const qint16 dLon = data_.s16();
    const qint16 dLat = data_.s16();
    const int subtype = (labelField & kSubtypeFlag) ? data_.u8() : 0;
    const int typeKey = type * 256 + subtype;
    const qint64 nodeId = data_.position();
    // Fewer than 24 bits mean a coarser grid: at 18 bits a delta of -1 becomes -64 map units.
    const qint32 lon = storedChecked(subDiv_.lonUnits + shiftDelta(dLon, subDiv_.Bits));
    const qint32 lat = storedChecked(subDiv_.latUnits + shiftDelta(dLat, subDiv_.Bits));
    const qint64 labelOffset = labelField & kLabelOffsetMask;
    if (labelField & kPoiFlag) {
      const PoiKind kind = GetPOIID(typeKey);
      // A POI without a kind is counted in ShowPoints but not stored.
      if (kind.POIID > 0) {
        out_.pois.push_back({nodeId, label(labelOffset, true), lat, lon, 12, kind.POIID, kind.POIInfo});
      }
      return;
    }
    out_.nodes.push_back({nodeId, label(labelOffset, false), lat, lon, GetLevel(typeKey), typeKey, indexNumber});
  }

  void decodeShape(bool polygon) {
    const quint8 typeByte = data_.u8();
    const quint32 labelField = data_.u24();
    const qint16 dLon = data_.s16();
    const qint16 dLat = data_.s16();
    const qint64 length = (typeByte & 0x80) ? data_.u16() : data_.u8();
    const quint8 info = data_.u8();
    const qint64 wayId = data_.position();
    if (length == 0) failDamaged(QStringLiteral("Object without a bit stream at %1").arg(wayId));
    // The stream is taken before the type is judged, so a skipped type still leaves the cursor at
    // the next object.
    const QByteArray stream = data_.take(length);

    qint64 lonUnits = subDiv_.lonUnits + shiftDelta(dLon, subDiv_.Bits);
    qint64 latUnits = subDiv_.latUnits + shiftDelta(dLat, subDiv_.Bits);
    const qint64 labelRef = labelField & kLabelOffsetMask;
    QStringList searchNames;
    QString labelText;
    if (labelField & kNetFlag) {
      searchNames = roadLabels(labelRef);
      labelText = searchNames.takeFirst();
    } else {
      labelText = label(labelRef, false);
    }
    const bool directed = !polygon && (typeByte & 0x40);
    // Bit 0x40 is the direction flag for lines only, so a line type has 6 bits and a polygon type
    // 7. GetLineLevel also depends on the text, hence the label lookup before this step.
    const ShapeClass cls = polygon ? GetPolygonLevel(typeByte & 0x7F) : GetLineLevel(typeByte & 0x3F, labelText);
    if (cls.level <= 0) return;

    GarminShape shape;
    shape.WayID = wayId;
    shape.polygon = polygon;
    shape.table = tableOf(cls.TypClass);
    // Class 33 with track type 2, directed, gives 3300000 + 20 + 10000 = 3310020.
    shape.TypID = cls.TypClass * 100000 + cls.TrackTyp * 10 + (directed ? 10000 : 0);
    shape.Level = cls.level;
    shape.Name = labelText;
    shape.searchNames = std::move(searchNames);
    // The cell is that of the first point, so it must be taken before the loop moves latUnits and
    // lonUnits on.
    shape.LatIndex = cellIndex(latUnits);
    shape.LonIndex = cellIndex(lonUnits);
    shape.points.push_back({storedChecked(latUnits), storedChecked(lonUnits)});
    for (const ShapeDelta& delta : decodeShapeStream(stream, info, labelField & kExtraBitFlag)) {
      // The sum is kept in whole map units and converted point by point, so no conversion error
      // can build up along the line.
      lonUnits += shiftDelta(delta.lon, subDiv_.Bits);
      latUnits += shiftDelta(delta.lat, subDiv_.Bits);
      shape.points.push_back({storedChecked(latUnits), storedChecked(lonUnits)});
    }
    out_.shapes.push_back(std::move(shape));
  }

  ByteCursor data_;
  qint64 start_;
  const Garmin_RGNSubDiv& subDiv_;
  const TileLabels& labels_;
  const std::function<bool()>& stopRequested_;
  DecodedSubdivision& out_;
};

}  // namespace

Garmin_RGN::Garmin_RGN(ImgSource& source, SubfileExtent extent) : SubfileReader(source, extent) {}

bool Garmin_RGN::ReadInfo() {
  std::optional<ByteCursor> header = readHeader("GARMIN RGN", FileName);
  if (!header) return false;
  header->seek(Offset + 0x15);
  OffsetData = static_cast<qint32>(header->u32());
  OffsetLength = header->u32();
  return true;
}

bool Garmin_RGN::restoreHeader(const HeaderFacts& facts) {
  if (facts.OffsetData < 0 || facts.OffsetLength < 0) return false;
  Header = facts.Header;
  Locked = facts.Locked;
  FileName = QStringLiteral("GARMIN RGN");
  OffsetData = facts.OffsetData;
  OffsetLength = facts.OffsetLength;
  return true;
}

DecodedSubdivision Garmin_RGN::CacheRGN(const Garmin_RGNSubDiv& subDiv, const TileLabels& labels,
                                        const std::function<bool()>& stopRequested) {
  DecodedSubdivision out;
  ShowPoints = 0;
  if (subDiv.ObjTyp == 0) return out;
  try {
    const qint64 objectData = Offset + OffsetData;
    const qint64 start = objectData + subDiv.OffsetRGN;
    // A negative OffsetEnd means that the data runs to the end of the section.
    const qint64 end = objectData + (subDiv.OffsetEnd < 0 ? OffsetLength : subDiv.OffsetEnd);
    if (objectData < extent_.start || start > end || end > extent_.end()) {
      failDamaged(QStringLiteral("Subdivision %1 data %2..%3 outside the RGN subfile")
                      .arg(subDiv.IndexID).arg(start).arg(end));
    }
    // The cursor counts from start, so node and way ids are positions in the source and not within
    // the subdivision.
    SubdivisionDecoder decoder(ByteCursor(source_.read(start, end - start), start), subDiv, labels,
                               stopRequested, out);
    decoder.run();
    // Reached only after a full run. A subdivision with unreadable names is cached too, with
    // PendingError set.
    out.Cached = true;
  } catch (const StopRequested&) {
    dropObjects(out);
  } catch (const VbError& e) {
    dropObjects(out);
    out.PendingError = QStringLiteral("GarminMap: Error by Read Data / ") + e.description();
  }
  // Copied after a stop or an error as well, when it tells how many objects were begun.
  ShowPoints = out.ShowPoints;
  return out;
}

}  // namespace korvian::garmin
