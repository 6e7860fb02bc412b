/*
 * Takes one line per call from the log, first the whole ten-byte records at its start, then the
 * rest up to LF.
 */
#include "main/gps/logs/log_lines.h"

namespace korvian {

bool NmeaLogZeilen::oeffnen(const QString& pfad) {
  datei_.close();
  datei_.setFileName(pfad);
  return datei_.open(QIODevice::ReadOnly);
}

std::optional<QByteArray> NmeaLogZeilen::naechste() {
  if (!datei_.isOpen() || datei_.atEnd()) return std::nullopt;
  QByteArray zeile;
  char zeichen = 0;
  while (datei_.peek(&zeichen, 1) == 1 && zeichen == '?') {
    const QByteArray record = datei_.read(kRecordLaenge);
    zeile.append(record);
    // The end of the file cut this record short; its bytes are still handed out.
    if (record.size() < kRecordLaenge) return zeile;
  }
  zeile.append(datei_.readLine());
  if (zeile.endsWith('\n')) zeile.chop(1);
  if (zeile.endsWith('\r')) zeile.chop(1);
  return zeile;
}

}  // namespace korvian
