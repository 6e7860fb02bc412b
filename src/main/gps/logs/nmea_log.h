#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace korvian {

// The NMEA log being recorded (`NMEALog`): one received line per line, ended CR LF. It is
// open exactly while recording is on (`LogAktiv`).
class NmeaLog {
 public:
  // Opens `pfad` for appending; false (and closed) when that fails.
  bool oeffnen(const QString& pfad);
  void schliessen();
  bool offen() const { return datei_.isOpen(); }
  QString pfad() const { return datei_.fileName(); }

  // Writes `tmcRecords` and `satz`, each without outer blanks, as one line. False when the line
  // could not be written whole.
  bool zeileSchreiben(QByteArrayView tmcRecords, QByteArrayView satz);

  qint64 groesse() const { return datei_.size(); }

 private:
  QFile datei_;
};

// The window title while recording: program name, " - Log: ", the path and the size, in KB up
// to 2000 KB and in MB with two decimals above.
QString logTitel(const QString& programmName, const QString& pfad, qint64 groesse);

}  // namespace korvian
