/*
 * Checks a subfile's type text and collects the header fields common to all subfiles.
 */
#include "garmin/img/subfile_header.h"

namespace korvian::garmin {

bool readCommonHeader(ImgSource& source, ByteCursor& header, const char* expectedType, CommonHeader& common) {
  const qint64 start = header.position();
  common.Header = header.u16();
  common.FileName = QString::fromLatin1(header.take(10));
  if (common.FileName != QLatin1String(expectedType)) {
    source.PendingError = QStringLiteral("GarminMap: Error / SubFile-FAT-Name");
    return false;
  }
  // Counted from the entry position, so the header need not start at 0.
  header.seek(start + 0x0D);
  if (header.u8() == 1) common.Locked = true;
  return true;
}

}  // namespace korvian::garmin
