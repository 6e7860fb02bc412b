#pragma once

#include "platform/settings/registry.h"

#include <QProcessEnvironment>
#include <QString>

namespace korvian::wine {

// A Wine prefix, where the outside Windows navigation programs live: its folder (drive_c,
// dosdevices/, system.reg, user.reg) and the program that runs Windows programs in it.
class WinePrefix {
 public:
  // Text values of HKEY_CURRENT_USER `Software\Korvian\Programm`.
  static inline const QString kWertOrdner = QStringLiteral("WinePrefix");
  static inline const QString kWertProgramm = QStringLiteral("WineProgram");

  // The stored prefix: `WinePrefix` (default $WINEPREFIX, else ~/.wine) and `WineProgram`
  // (default "wine").
  static WinePrefix ausEinstellungen();

  explicit WinePrefix(QString ordner, QString wineProgramm = QStringLiteral("wine"));

  const QString& ordner() const { return ordner_; }
  const QString& wineProgramm() const { return wineProgramm_; }

  // A folder without system.reg is no prefix.
  bool vorhanden() const;
  // user.reg for HKEY_CURRENT_USER, system.reg for HKEY_LOCAL_MACHINE.
  QString registryDatei(Registry::RootKey root) const;

  // "C:\Programme\x.exe" -> the Linux path through dosdevices/c:, each component matched
  // case-insensitively against what exists, "." and ".." dropped. Empty for a relative path,
  // a path without drive or a drive the prefix lacks.
  QString linuxPfad(const QString& windowsPfad) const;
  // The Windows form of a Linux path, through the drive whose folder holds it most closely;
  // empty when no drive does.
  QString windowsPfad(const QString& linuxPfad) const;

  // The environment for programs of the prefix: WINEPREFIX set.
  QProcessEnvironment umgebung() const;

 private:
  QString ordner_;
  QString wineProgramm_;
};

}  // namespace korvian::wine
