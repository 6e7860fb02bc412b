#pragma once

#include <QString>
#include <QStringList>

namespace korvian {

// What lines 8 to 24 of `Syscheck.txt` show: the GPS loop's values and what the check found.
struct SyscheckBefund {
  int GPSPortNr = 0;
  QString gpsEinstellung;  // value setting 211, e.g. "4800,n,8,1"
  bool tmcAktiv = false;
  int XPortNr = 99;
  int VirtPortNr = 99;
  int VirtGPSNr = 99;
  bool mapOhneSplitter = false;
  QString naviPfad;
  QString naviVersion;
  int naviPort = 0;
  int naviSplit = 0;
  bool naviIntegriert = false;
};

// The whole report: the head (lines 1 to 7) and the 17 lines of the findings. Booleans are
// "True"/"False", numbers of 0 and above have a leading blank; the checks that only mean
// something on Windows (serial mice, driver version, virus scanner) read "n/a".
QStringList syscheckBericht(const QStringList& kopf, const SyscheckBefund& befund);

// Writes the report as `Syscheck.txt` into the program folder, lines ending with CR LF,
// replacing the old one atomically. False when it could not be written.
bool syscheckSchreiben(const QString& programmOrdner, const QStringList& zeilen);

}  // namespace korvian
