#pragma once

#include "common/testing/little_endian_bytes.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <array>
#include <vector>

namespace korvian::garmin::testing {

using korvian::testing::Bytes;

// A subfile header of `length` bytes with the common fields.
inline Bytes subfileHeader(const char* type, int length) {
  Bytes header;
  header.put(0, length, 2).putText(2, QByteArray(type)).put(length - 1, 0, 1);
  return header;
}

// A TRE subfile: bounds in map units, level records (zoom, bits, count) and the raw
// subdivision records.
inline QByteArray treSubfile(qint64 north, qint64 east, qint64 south, qint64 west,
                             const std::vector<std::array<int, 3>>& levels, const QByteArray& subDivisions) {
  constexpr int kHeader = 0xBC;
  Bytes tre = subfileHeader("GARMIN TRE", kHeader);
  tre.put(0x15, north, 3).put(0x18, east, 3).put(0x1B, south, 3).put(0x1E, west, 3);
  const qint64 levelsSize = 4 * static_cast<qint64>(levels.size());
  tre.put(0x21, kHeader, 4).put(0x25, levelsSize, 4);
  tre.put(0x29, kHeader + levelsSize, 4).put(0x2D, subDivisions.size() + 4, 4);
  for (const auto& [zoom, bits, count] : levels) tre.u8(zoom).u8(bits).u16(count);
  tre.raw(subDivisions).u32(0);
  return tre.data;
}

// One subdivision record; `nextSub` < 0 leaves the field out (last level).
inline QByteArray subDivisionRecord(qint64 offsetRgn, int objTyp, qint64 lon, qint64 lat, int widthWord, int height,
                                    int nextSub = -1) {
  Bytes record;
  record.u24(offsetRgn).u8(objTyp).u24(lon).u24(lat).u16(widthWord).u16(height);
  if (nextSub >= 0) record.u16(nextSub);
  return record.data;
}

inline QByteArray rgnSubfile(const QByteArray& objectData) {
  constexpr int kHeader = 0x7D;
  Bytes rgn = subfileHeader("GARMIN RGN", kHeader);
  rgn.put(0x15, kHeader, 4).put(0x19, objectData.size(), 4);
  rgn.raw(objectData);
  return rgn.data;
}

// An LBL subfile with its label data and POI properties; the shifts give the offset
// multipliers of labels and POI records.
inline QByteArray lblSubfile(const QByteArray& labels, const QByteArray& poiProperties, int encoding = 9,
                             int labelShift = 0, int poiShift = 0) {
  constexpr int kHeader = 0xC4;
  Bytes lbl = subfileHeader("GARMIN LBL", kHeader);
  lbl.put(0x15, kHeader, 4).put(0x19, labels.size(), 4).put(0x1D, labelShift, 1).put(0x1E, encoding, 1);
  lbl.put(0x57, kHeader + labels.size(), 4).put(0x5B, poiProperties.size(), 4).put(0x5F, poiShift, 1);
  lbl.raw(labels).raw(poiProperties);
  return lbl.data;
}

inline QByteArray netSubfile(const QByteArray& roads) {
  constexpr int kHeader = 0x37;
  Bytes net = subfileHeader("GARMIN NET", kHeader);
  net.put(0x15, kHeader, 4).put(0x19, roads.size(), 4).put(0x1D, 0, 1);
  net.raw(roads);
  return net.data;
}

// Assembles an IMG container with 512-byte blocks: header, directory, then each subfile in
// whole blocks, in the order added. A subfile takes as many directory slots as its blocks
// need; the slots after its first carry the part number in one byte at 0x11, as map files do.
class ImgBuilder {
 public:
  struct Subfile {
    QByteArray name;  // 8 characters
    QByteArray type;
    QByteArray data;
    int blocksPerSlot = 240;
  };

  void add(const char* name, const char* type, const QByteArray& data, int blocksPerSlot = 240) {
    subfiles.push_back({name, type, data, blocksPerSlot});
  }

  QByteArray build() const {
    constexpr int kBlock = 512;
    const qint64 directoryStart = 0x600;
    const auto blocksOf = [](const Subfile& sub) { return std::max<qint64>(1, (sub.data.size() + kBlock - 1) / kBlock); };
    qint64 slotCount = 1;  // and one free slot at the end
    for (const Subfile& sub : subfiles) slotCount += (blocksOf(sub) + sub.blocksPerSlot - 1) / sub.blocksPerSlot;
    const qint64 firstSub = directoryStart + slotCount * kBlock;
    Bytes file;
    file.put(0x0A, 3, 1).put(0x0B, 110, 1);          // updated 3.2010
    file.put(0x39, 2010, 2).put(0x3B, 5, 1).put(0x3C, 9, 1);
    file.putText(0x49, QByteArray("My Map              "));
    file.put(0x61, 9, 1).put(0x62, 0, 1);
    file.put(0x40C, firstSub, 4);
    qint64 block = firstSub / kBlock;
    qint64 slot = directoryStart;
    for (const Subfile& sub : subfiles) {
      const qint64 blocks = blocksOf(sub);
      for (qint64 first = 0, part = 0; first < blocks; first += sub.blocksPerSlot, ++part, slot += kBlock) {
        file.put(slot, 1, 1).putText(slot + 1, sub.name).putText(slot + 9, sub.type);
        file.put(slot + 12, part == 0 ? sub.data.size() : 0, 4).put(slot + 0x11, part, 1);
        for (qint64 b = 0; b < 240; ++b) {
          const bool used = b < sub.blocksPerSlot && first + b < blocks;
          file.put(slot + 32 + 2 * b, used ? block + first + b : 0xFFFF, 2);
        }
      }
      file.putText(block * kBlock, sub.data);
      block += blocks;
      if (file.data.size() < block * kBlock) file.data.resize(block * kBlock, '\0');
    }
    if (file.data.size() < firstSub) file.data.resize(firstSub, '\0');
    return file.data;
  }

  bool writeTo(const QString& path) const {
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(build()) >= 0;
  }

  std::vector<Subfile> subfiles;
};

}  // namespace korvian::garmin::testing
