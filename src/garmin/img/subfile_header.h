#pragma once

#include "garmin/img/img_source.h"

#include <QString>

namespace korvian::garmin {

// The fields every subfile header starts with.
struct CommonHeader {
  qint32 Header = 0;  // header length
  QString FileName;   // the 10-character type text, "GARMIN TRE" and so on
  bool Locked = false;
};

// Bytes enough for every header field the readers use.
inline constexpr qint64 kSubfileHeaderBytes = 0x100;

// Reads the common fields at the start of `header`. When the type text is not `expectedType`
// it parks "GarminMap: Error / SubFile-FAT-Name" in the source's PendingError and returns
// false; the lock byte is then not read.
bool readCommonHeader(ImgSource& source, ByteCursor& header, const char* expectedType, CommonHeader& common);

}  // namespace korvian::garmin
