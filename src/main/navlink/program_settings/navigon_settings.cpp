/*
 * Reads and writes the port, speed and TMC use that Navigon keeps in its INI files, with key names
 * chosen by the flag `neu`. navigonLesen also tells which receiver file it found, and the caller
 * passes this on to navigonSchreiben so that the same file is changed. Writes go through
 * iniSetzen, which raises an error when a value did not arrive, so the values after it are then
 * left unwritten.
 */
#include "main/navlink/program_settings/navigon_settings.h"

#include "common/files/ini_file.h"
#include "main/navlink/program_settings/navi_steps.h"
#include "platform/settings/program_folder.h"

#include <QFileInfo>

namespace korvian {
namespace {

QString lesen(const QString& datei, const char* abschnitt, const char* schluessel, const QString& vorgabe) {
  return SystemAPI::INILesen(datei, QString::fromLatin1(abschnitt), QString::fromLatin1(schluessel), vorgabe);
}

void setzen(const QString& datei, const char* abschnitt, const char* schluessel, const QString& wert) {
  iniSetzen(datei, QString::fromLatin1(abschnitt), QString::fromLatin1(schluessel), wert);
}

// The text for "no" depends on the file and the key set, so the caller supplies it.
QString zahl(bool ja, const char* sonst) { return ja ? QStringLiteral("1") : QString::fromLatin1(sonst); }

}  // namespace

QString NavigonInstallation::spgps() const { return programPath(ordner, QStringLiteral("SPGPS.INI")); }
QString NavigonInstallation::prefs() const { return programPath(ordner, QStringLiteral("prefs.INI")); }
QString NavigonInstallation::mn() const { return programPath(ordner, QStringLiteral("MN.INI")); }
QString NavigonInstallation::versionText() const {
  return neu ? QStringLiteral("NCK5/NavigatoR") : QStringLiteral("NCK4");
}

bool navigonNeueSchluessel(const QDateTime& programmDatum) {
  // Only the day counts: 1 September 2005 at 23:00 still means the older keys, 2 September at 0:00
  // the newer. An invalid date means the older ones.
  return programmDatum.isValid() && programmDatum.date() > QDate(2005, 9, 1);
}

NavigonStand navigonLesen(const NavigonInstallation& navigon) {
  NavigonStand stand;
  const QString spgps = navigon.spgps();
  stand.port = lesen(spgps, "SerialPort", navigon.neu ? "PortNum" : "Port ", QStringLiteral("0")).toInt();
  stand.tempo = lesen(spgps, "SerialPort", navigon.neu ? "BaudRate" : "Baud Rate ", QStringLiteral("00"));
  // prefs.INI goes before MN.INI when both exist. A port or speed missing there keeps the value
  // from SPGPS.INI.
  if (QFileInfo(navigon.prefs()).isFile()) {
    stand.empfaenger = NavigonEmpfaengerDatei::Prefs;
    stand.port = lesen(navigon.prefs(), "gps", "comport", QString::number(stand.port)).toInt();
    stand.tempo = lesen(navigon.prefs(), "gps", "baudrate", stand.tempo);
    // Only "1" means that TMC is in use; "0", "3" and "4" all read as off.
    stand.tmc = lesen(navigon.prefs(), "gps", "receiver", QStringLiteral("4")) == u"1";
  } else if (QFileInfo(navigon.mn()).isFile()) {
    stand.empfaenger = NavigonEmpfaengerDatei::Mn;
    // No speed is read from this file, so the one from SPGPS.INI stays. A missing COMPORT gives 0,
    // not the SPGPS.INI port.
    stand.port = lesen(navigon.mn(), "Preferences", "COMPORT", QStringLiteral("0")).toInt();
    stand.tmc = lesen(navigon.mn(), "Preferences", "TMCReceiver", QStringLiteral("0")) == u"1";
  }
  return stand;
}

void navigonSchreiben(const NavigonInstallation& navigon, NavigonEmpfaengerDatei empfaenger, int port,
                      const QString& tempo, bool tmc) {
  const QString nummer = QString::number(port);
  if (navigon.neu) {
    setzen(navigon.spgps(), "Serial Port", "PortNum", nummer);
    setzen(navigon.spgps(), "Serial Port", "BaudRate", tempo);
  } else {
    setzen(navigon.spgps(), "SerialPort", "Port ", nummer);
    setzen(navigon.spgps(), "SerialPort", "Baud Rate ", tempo);
  }
  switch (empfaenger) {
    case NavigonEmpfaengerDatei::Prefs:
      // Written as 1 even when TMC is off; the choice itself lies in the receiver key.
      if (navigon.neu) setzen(navigon.prefs(), "gps", "receiver_status ", QStringLiteral("1"));
      setzen(navigon.prefs(), "gps", navigon.neu ? "comport " : "comport", nummer);
      setzen(navigon.prefs(), "gps", navigon.neu ? "baudrate " : "baudrate", tempo);
      // Off is "0" in the newer key set and "3" in the older one; navigonLesen takes both as off.
      setzen(navigon.prefs(), "gps", navigon.neu ? "receiver " : "receiver", zahl(tmc, navigon.neu ? "0" : "3"));
      return;
    case NavigonEmpfaengerDatei::Mn:
      setzen(navigon.mn(), "Preferences", "COMPORT", nummer);
      setzen(navigon.mn(), "Preferences", "TMCReceiver", zahl(tmc, "0"));
      return;
    case NavigonEmpfaengerDatei::Keine:
      return;
  }
}

QString navigonInit(const NavigonInstallation& navigon) {
  return lesen(navigon.spgps(), "BAE_NAVISTAR", "Init1", QStringLiteral("X"));
}

void navigonInitAbschalten(const NavigonInstallation& navigon, const QString& init) {
  // The copy comes first: when it does not arrive, setzen raises an error and Init1 is not
  // deleted.
  setzen(navigon.spgps(), "BAE_NAVISTAR", "Rem Init1", init);
  SystemAPI::INILoeschen(navigon.spgps(), QStringLiteral("BAE_NAVISTAR"), QStringLiteral("Init1"), false);
}

}  // namespace korvian
