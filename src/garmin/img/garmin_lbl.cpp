/*
 * Reads the label subfile of a map tile: where its sections lie, the label texts, and the country,
 * region and city records. ReadInfo or restoreHeader has to set the section offsets and
 * multipliers first, because the later reads are computed from them. ReadLBL turns an offset into
 * text and keeps the texts in two caches, one for labels and one for POI records. Countries and
 * regions get their names through it, while cities come back with a label offset or a point
 * reference.
 */
#include "garmin/img/garmin_lbl.h"

#include "common/vb/vb_error.h"

namespace korvian::garmin {
namespace {

constexpr qint64 kLabelOffsetMask = 0x3FFFFF;
constexpr int kMaxOffsetShift = 7;

LblSection readSection(ByteCursor& header, bool withRecordSize) {
  LblSection section;
  section.offset = header.u32();
  section.length = header.u32();
  if (withRecordSize) section.recordSize = header.u16();
  return section;
}

qint32 multiplierFromShift(quint8 shift) {
  if (shift > kMaxOffsetShift) failDamaged(QStringLiteral("Offset multiplier 2^%1").arg(shift));
  return qint32{1} << shift;
}

}  // namespace

Garmin_LBL::HeaderFacts Garmin_LBL::headerFacts() const {
  // The values are matched by position, so their order must be that of the fields in HeaderFacts;
  // several neighbours share a type, and swapping them would still compile.
  return {Header,  Locked, OffsetData, OffsetLength, DataOffsetMulti, Encoding, Countries,
          Regions, Cities, PoiIndex,   PoiProperties, POIOffsetMulti,  POIGlobalMask};
}

bool Garmin_LBL::restoreHeader(const HeaderFacts& facts) {
  // m & (m - 1) clears the lowest set bit, so only powers of two give 0: 64 passes, while 6 leaves
  // 4 and is refused.
  const auto validMultiplier = [](qint32 m) { return m >= 1 && m <= (1 << kMaxOffsetShift) && (m & (m - 1)) == 0; };
  const auto validSection = [](const LblSection& s) { return s.offset >= 0 && s.length >= 0 && s.recordSize >= 0; };
  const bool valid = facts.OffsetData >= 0 && facts.OffsetLength >= 0 && validMultiplier(facts.DataOffsetMulti) &&
                     validMultiplier(facts.POIOffsetMulti) && validSection(facts.Countries) &&
                     validSection(facts.Regions) && validSection(facts.Cities) && validSection(facts.PoiIndex) &&
                     validSection(facts.PoiProperties) &&
                     labelEncodingFromHeader(static_cast<quint8>(facts.Encoding)) == facts.Encoding;
  if (!valid) return false;
  Header = facts.Header;
  Locked = facts.Locked;
  OffsetData = facts.OffsetData;
  OffsetLength = facts.OffsetLength;
  DataOffsetMulti = facts.DataOffsetMulti;
  Encoding = facts.Encoding;
  Countries = facts.Countries;
  Regions = facts.Regions;
  Cities = facts.Cities;
  PoiIndex = facts.PoiIndex;
  PoiProperties = facts.PoiProperties;
  POIOffsetMulti = facts.POIOffsetMulti;
  POIGlobalMask = facts.POIGlobalMask;
  Reset();
  // Bytes loaded for the old offsets must go too, or ReadLBL would look up new offsets in old
  // data.
  labelData_ = LazyBytes();
  poiProperties_ = LazyBytes();
  return true;
}

Garmin_LBL::Garmin_LBL(ImgSource& source, SubfileExtent extent, QString fileName)
    : SubfileReader(source, extent), FileName(std::move(fileName)) {}

bool Garmin_LBL::ReadInfo() {
  QString typeText;
  std::optional<ByteCursor> found = readHeader("GARMIN LBL", typeText);
  if (!found) return false;
  ByteCursor& header = *found;
  header.seek(Offset + 0x15);
  OffsetData = header.u32();
  OffsetLength = header.u32();
  DataOffsetMulti = multiplierFromShift(header.u8());
  Encoding = labelEncodingFromHeader(header.u8());
  Countries = readSection(header, true);
  // The section entries start 14 bytes apart, at 0x1F, 0x2D, 0x3B, 0x49 and 0x57, but readSection
  // consumes only 10, hence the seeks. The last entry is read without a record size, which leaves
  // the cursor at 0x5F for the POI multiplier.
  header.seek(Offset + 0x2D);
  Regions = readSection(header, true);
  header.seek(Offset + 0x3B);
  Cities = readSection(header, true);
  header.seek(Offset + 0x49);
  PoiIndex = readSection(header, true);
  header.seek(Offset + 0x57);
  PoiProperties = readSection(header, false);
  POIOffsetMulti = multiplierFromShift(header.u8());
  POIGlobalMask = header.u8();
  return true;
}

QString Garmin_LBL::ReadLBL(qint64 lblOffset, bool isPOI) {
  // Offset 0 means no label, but for a POI it is the first record, so only the plain case returns
  // early.
  if (lblOffset == 0 && !isPOI) return QString();
  QHash<qint64, QString>& cache = isPOI ? poiLabelCache_ : labelCache_;
  if (const auto cached = cache.constFind(lblOffset); cached != cache.cend()) return *cached;

  qint64 labelOffset = lblOffset;
  if (isPOI) {
    ByteCursor record(poiProperties_.get(source_, extent_, Offset + PoiProperties.offset, PoiProperties.length), 0);
    // With a POI multiplier of 2, offset 2 means byte 4 of the properties. If label offset 1 is
    // stored there and the label multiplier is 4, the text starts at byte 4 of the label data.
    record.seek((lblOffset & kLabelOffsetMask) * POIOffsetMulti);
    labelOffset = record.u24() & kLabelOffsetMask;
    if (labelOffset == 0) return QString();
  }
  const QByteArray& labels = labelData_.get(source_, extent_, Offset + OffsetData, OffsetLength);
  const qint64 start = labelOffset * DataOffsetMulti;
  if (start >= labels.size()) {
    failDamaged(QStringLiteral("Label %1 outside the label data of %2 bytes").arg(start).arg(labels.size()));
  }
  const QString text = decodeLabel(labels, start, Encoding);
  // Empty texts are not kept, so they are decoded again on the next call.
  if (!text.isEmpty()) cache.insert(lblOffset, text);
  return text;
}

QString Garmin_LBL::placeName(quint32 labelField) {
  try {
    return ReadLBL(labelField & kLabelOffsetMask);
  } catch (const VbError& e) {
    // One unreadable name does not end the walk over its section; a later failure overwrites this
    // text.
    source_.PendingError = QStringLiteral("GarminMap: Error by SearchIndex / ") + e.description();
    return QString();
  }
}

ByteCursor Garmin_LBL::sectionCursor(const LblSection& section) {
  const qint64 start = Offset + section.offset;
  // A length of 0 or 1 gives an empty cursor, so the loops of the place readers end at once.
  ByteCursor records = source_.cursor(extent_, start, section.length <= 1 ? 0 : section.length);
  records.seek(start);
  return records;
}

QStringList Garmin_LBL::ReadCountries() {
  QStringList countries;
  ByteCursor records = sectionCursor(Countries);
  while (!records.atEnd()) countries.append(placeName(records.u24()));
  return countries;
}

std::vector<LblRegion> Garmin_LBL::ReadRegions() {
  std::vector<LblRegion> regions;
  ByteCursor records = sectionCursor(Regions);
  while (!records.atEnd()) {
    LblRegion region;
    region.countryIndex = records.u16();
    region.name = placeName(records.u24());
    regions.push_back(std::move(region));
  }
  return regions;
}

std::vector<LblCity> Garmin_LBL::ReadCities() {
  std::vector<LblCity> cities;
  ByteCursor records = sectionCursor(Cities);
  while (!records.atEnd()) {
    const quint32 reference = records.u24();
    // Bit 15 marks a point city, and bit 14 selects country or region for the number in the low 14
    // bits: 0x4002 is country 2. For a point city, reference 0x000203 is point 3 of subdivision 2.
    const quint16 info = records.u16();
    LblCity city;
    city.isPoint = (info & 0x8000) != 0;
    if (city.isPoint) {
      city.pointIndex = static_cast<int>(reference & 0xFF);
      city.subdivision = static_cast<int>(reference >> 8);
    } else {
      city.labelOffset = reference & kLabelOffsetMask;
    }
    (info & 0x4000 ? city.countryIndex : city.regionIndex) = info & 0x3FFF;
    cities.push_back(city);
  }
  return cities;
}

void Garmin_LBL::Reset() {
  labelCache_.clear();
  poiLabelCache_.clear();
}

bool Garmin_LBL::NameExist(qint64 lblOffset) const {
  // Looks only at what ReadLBL has already decoded; nothing is read here, and POI lookups do not
  // count.
  const auto cached = labelCache_.constFind(lblOffset);
  return cached != labelCache_.cend() && !cached->isEmpty();
}

}  // namespace korvian::garmin
