#pragma once

#include <QDateTime>
#include <QString>

namespace korvian {

// Navigon's INI files in its folder (a Linux path) and the key set its version uses.
struct NavigonInstallation {
  QString ordner;
  bool neu = false;  // the newer key set

  QString spgps() const;
  QString prefs() const;
  QString mn() const;
  QString versionText() const;
};

// The newer key set applies to program files dated after 1 September 2005.
bool navigonNeueSchluessel(const QDateTime& programmDatum);

// Which receiver file names the receiver's port and TMC use.
enum class NavigonEmpfaengerDatei { Keine, Prefs, Mn };

struct NavigonStand {
  int port = 0;
  QString tempo;
  bool tmc = false;  // a TMC receiver is in use
  NavigonEmpfaengerDatei empfaenger = NavigonEmpfaengerDatei::Keine;
};

// Port and speed from SPGPS.INI, then port, speed and TMC use from the receiver file.
NavigonStand navigonLesen(const NavigonInstallation& navigon);

// Writes port and speed into SPGPS.INI and the receiver file.
void navigonSchreiben(const NavigonInstallation& navigon, NavigonEmpfaengerDatei empfaenger, int port,
                      const QString& tempo, bool tmc);

// The receiver initialisation SPGPS.INI sends ("X" when none); `navigonInitAbschalten` keeps it
// under "Rem Init1" so the receiver behind a splitter gets none.
QString navigonInit(const NavigonInstallation& navigon);
void navigonInitAbschalten(const NavigonInstallation& navigon, const QString& init);

}  // namespace korvian
