/*
 * Finds the label offsets of a road in the NET subfile, and checks the header of the NOD subfile.
 * ReadInfo or restoreHeader must have set the section offset, length and shift before ReadNET,
 * which gets the road section on demand and returns offsets that an LBL reader can turn into text.
 */
#include "garmin/img/garmin_net.h"

namespace korvian::garmin {
namespace {

constexpr quint32 kLabelOffsetMask = 0x3FFFFF;
constexpr quint32 kLastLabelFlag = 0x800000;
constexpr std::size_t kMaxRoadLabels = 4;
constexpr int kMaxRoadShift = 7;

}  // namespace

Garmin_NET::Garmin_NET(ImgSource& source, SubfileExtent extent) : SubfileReader(source, extent) {}

bool Garmin_NET::ReadInfo() {
  std::optional<ByteCursor> header = readHeader("GARMIN NET", FileName);
  if (!header) return false;
  header->seek(Offset + 0x15);
  roadsOffset_ = header->u32();
  roadsLength_ = header->u32();
  const int shift = header->u8();
  if (shift > kMaxRoadShift) failDamaged(QStringLiteral("Road record multiplier 2^%1").arg(shift));
  roadsShift_ = shift;
  return true;
}

Garmin_NET::HeaderFacts Garmin_NET::headerFacts() const {
  return {Header, Locked, roadsOffset_, roadsLength_, roadsShift_};
}

bool Garmin_NET::restoreHeader(const HeaderFacts& facts) {
  if (facts.RoadsOffset < 0 || facts.RoadsLength < 0 || facts.RoadsShift < 0 || facts.RoadsShift > kMaxRoadShift) {
    return false;
  }
  Header = facts.Header;
  Locked = facts.Locked;
  FileName = QStringLiteral("GARMIN NET");
  roadsOffset_ = facts.RoadsOffset;
  roadsLength_ = facts.RoadsLength;
  roadsShift_ = facts.RoadsShift;
  // Drops road bytes that belong to the former offset and length.
  roads_ = LazyBytes();
  return true;
}

std::vector<qint64> Garmin_NET::ReadNET(qint64 netOffset) {
  ByteCursor record(roads_.get(source_, extent_, Offset + roadsOffset_, roadsLength_), 0);
  // With a shift of 1, offset 6 means byte 12 of the section.
  record.seek(netOffset << roadsShift_);
  std::vector<qint64> labels;
  // Runs at least once, so a returned list is never empty, and stops at four labels when none
  // carries the last-label flag.
  for (bool last = false; !last && labels.size() < kMaxRoadLabels;) {
    const quint32 reference = record.u24();
    labels.push_back(reference & kLabelOffsetMask);
    last = (reference & kLastLabelFlag) != 0;
  }
  return labels;
}

Garmin_NOD::Garmin_NOD(ImgSource& source, SubfileExtent extent) : SubfileReader(source, extent) {}

bool Garmin_NOD::restoreHeader(const HeaderFacts& facts) {
  // The facts hold no offsets to check, so none are refused.
  Header = facts.Header;
  Locked = facts.Locked;
  FileName = QStringLiteral("GARMIN NOD");
  return true;
}

bool Garmin_NOD::ReadInfo() {
  return readHeader("GARMIN NOD", FileName).has_value();
}

}  // namespace korvian::garmin
