#pragma once

#include "garmin/img/img_source.h"

#include <QString>

#include <optional>

namespace korvian::garmin {

// Bytes enough for every header field the readers use.
inline constexpr qint64 kSubfileHeaderBytes = 0x100;

// What every subfile reader has: where its subfile lies and the fields its header starts with.
class SubfileReader {
 public:
  qint64 Offset = 0;   // where the subfile starts in the map file
  qint32 Header = 0;   // header length
  bool Locked = false;

 protected:
  SubfileReader(ImgSource& source, SubfileExtent extent) : Offset(extent.start), source_(source), extent_(extent) {}

  // Reads the header length, the 10-character type text (into `typeText`) and the lock byte.
  // When the type text is not `expectedType` it parks "GarminMap: Error / SubFile-FAT-Name"
  // in PendingError and returns nullopt; otherwise the header bytes.
  std::optional<ByteCursor> readHeader(const char* expectedType, QString& typeText);

  ImgSource& source_;
  SubfileExtent extent_;
};

}  // namespace korvian::garmin
