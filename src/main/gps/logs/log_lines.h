#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace korvian {

// Reads an NMEA log line by line, as the playback and the log evaluation take it: a line is
// any TMC receiver records ("?" and nine bytes, read whole, so their bytes 0D and 0A do not end
// the line) followed by the rest up to the line end (LF, with a CR before it dropped).
class NmeaLogZeilen {
 public:
  // Opens `pfad` for reading; false when that fails.
  bool oeffnen(const QString& pfad);
  void schliessen() { datei_.close(); }
  bool offen() const { return datei_.isOpen(); }
  // Bytes read so far.
  qint64 position() const { return datei_.pos(); }

  // The next line without its line end; none at the end of the file.
  std::optional<QByteArray> naechste();

  static constexpr qsizetype kRecordLaenge = 10;

 private:
  QFile datei_;
};

}  // namespace korvian
