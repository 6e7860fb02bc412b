/*
 * Reads the start of a subfile header into the reader's own fields and hands the cursor on.
 */
#include "garmin/img/subfile_reader.h"

namespace korvian::garmin {

std::optional<ByteCursor> SubfileReader::readHeader(const char* expectedType, QString& typeText) {
  ByteCursor header = source_.cursor(extent_, Offset, kSubfileHeaderBytes);
  header.seek(Offset);
  Header = header.u16();
  typeText = QString::fromLatin1(header.take(10));
  if (typeText != QLatin1String(expectedType)) {
    // Header and `typeText` already hold what was read, even on this failure.
    source_.PendingError = QStringLiteral("GarminMap: Error / SubFile-FAT-Name");
    return std::nullopt;
  }
  header.seek(Offset + 0x0D);
  if (header.u8() == 1) Locked = true;
  return header;
}

}  // namespace korvian::garmin
