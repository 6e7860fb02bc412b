/*
 * Appends received lines to the log file, pushing each out of the buffer at once, and formats the
 * window title with a log's path and size.
 */
#include "main/gps/logs/nmea_log.h"

#include "common/vb/vb_format.h"

namespace korvian {

bool NmeaLog::oeffnen(const QString& pfad) {
  // QFile takes a new name only while closed.
  schliessen();
  datei_.setFileName(pfad);
  return datei_.open(QIODevice::WriteOnly | QIODevice::Append);
}

void NmeaLog::schliessen() {
  if (datei_.isOpen()) datei_.close();
}

bool NmeaLog::zeileSchreiben(QByteArrayView tmcRecords, QByteArrayView satz) {
  if (!datei_.isOpen()) return false;
  QByteArray zeile;
  zeile.reserve(tmcRecords.size() + satz.size() + 2);
  zeile.append(tmcRecords.trimmed());
  zeile.append(satz.trimmed());
  zeile.append("\r\n");
  return datei_.write(zeile) == zeile.size() && datei_.flush();
}

QString logTitel(const QString& programmName, const QString& pfad, qint64 groesse) {
  // Whole KB, rounded down: 2049023 bytes still show as 2000 KB, 2049024 bytes give 2001 and show
  // as 1.95 MB.
  const qint64 kb = groesse / 1024;
  const QString menge = kb > 2000 ? Format(static_cast<double>(groesse) / 1048576.0, QStringLiteral("0.00")) +
                                        QStringLiteral(" MB")
                                  : QString::number(kb) + QStringLiteral(" KB");
  return programmName + QStringLiteral(" - Log: ") + pfad + QStringLiteral(" - ") + menge;
}

}  // namespace korvian
