/*
 * Builds the lines of the system check report from the collected findings and writes them to disk.
 * Building and writing are separate, so the text can be made without touching a file; the writer
 * takes any list of lines and adds the line ends itself.
 */
#include "main/navlink/system_check/syscheck_report.h"

#include "common/files/atomic_file.h"

namespace korvian {
namespace {

const QString kNichtAnwendbar = QStringLiteral("n/a");

QString wahr(bool wert) { return wert ? QStringLiteral("True") : QStringLiteral("False"); }

// The blank takes the place of a minus sign: 5 gives " 5", -1 gives "-1".
QString zahl(int wert) { return wert >= 0 ? u' ' + QString::number(wert) : QString::number(wert); }

}  // namespace

QStringList syscheckBericht(const QStringList& kopf, const SyscheckBefund& b) {
  // A splitter counts as active below 99, the default of `XPortNr`: 4 gives "True", 99 gives
  // "False". `naviSplit` reads "True" for exactly 1.
  return kopf + QStringList{
      QStringLiteral("ComPort,Baudrate: ") + zahl(b.GPSPortNr) + QStringLiteral(", ") + b.gpsEinstellung,
      QStringLiteral("TMC Empfänger   : ") + wahr(b.tmcAktiv),
      QStringLiteral("Splitter aktiv  : ") + wahr(b.XPortNr < 99) + QStringLiteral(" - Virtual:") + zahl(b.VirtPortNr) +
          QStringLiteral(" GPS:") + zahl(b.VirtGPSNr),
      QString(),
      QStringLiteral("USB Erkennung   : ") + kNichtAnwendbar,
      QStringLiteral("Treiberversion  : ") + kNichtAnwendbar,
      QString(),
      QStringLiteral("GPS per Navi    : ") + wahr(b.mapOhneSplitter),
      QString(),
      QStringLiteral("Navigation Pfad : ") + b.naviPfad,
      QStringLiteral("Navigation Vers : ") + b.naviVersion,
      QStringLiteral("Navigation Port : ") + zahl(b.naviPort),
      QStringLiteral("Navigation Split: ") + wahr(b.naviSplit == 1),
      QStringLiteral("Navigation Integ: ") + wahr(b.naviIntegriert),
      QString(),
      QStringLiteral("Defender Config : ") + kNichtAnwendbar,
      QString(),
  };
}

bool syscheckSchreiben(const QString& programmOrdner, const QStringList& zeilen) {
  QByteArray bytes;
  // The last line gets its CR LF too, and UTF-8 keeps the umlaut in "Empfänger".
  for (const QString& zeile : zeilen) bytes += zeile.toUtf8() + "\r\n";
  return writeFileAtomically(programmOrdner + QStringLiteral("/Syscheck.txt"), bytes);
}

}  // namespace korvian
