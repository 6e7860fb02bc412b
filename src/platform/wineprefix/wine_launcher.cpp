#include "platform/wineprefix/wine_launcher.h"

#include <QFileInfo>
#include <QProcess>

namespace korvian::wine {

WineBefehl befehlszeileTeilen(const QString& befehlszeile) {
  QString datei = befehlszeile;
  QString parameter;
  const auto teilen = [&](qsizetype an, qsizetype parameterAb) {
    parameter = befehlszeile.mid(parameterAb);
    datei = befehlszeile.left(an);
  };
  if (const qsizetype schraeg = befehlszeile.indexOf(u'/');
      schraeg >= 0 && !befehlszeile.contains(QStringLiteral("http://"))) {
    teilen(schraeg, schraeg);
  }
  if (const qsizetype strich = datei.indexOf(QStringLiteral(" -")); strich >= 0) {
    teilen(strich, strich + 1);
  }
  return {datei.trimmed(), QProcess::splitCommand(parameter)};
}

bool wineStarten(const WinePrefix& prefix, const QString& windowsProgramm, const QStringList& argumente) {
  const QString linux = prefix.linuxPfad(windowsProgramm);
  if (linux.isEmpty() || !QFileInfo(linux).isFile()) return false;
  QProcess prozess;
  prozess.setProgram(prefix.wineProgramm());
  prozess.setArguments(QStringList{windowsProgramm} + argumente);
  prozess.setProcessEnvironment(prefix.umgebung());
  prozess.setWorkingDirectory(QFileInfo(linux).path());
  prozess.setStandardInputFile(QProcess::nullDevice());
  return prozess.startDetached();
}

bool wineBefehlszeileStarten(const WinePrefix& prefix, const QString& befehlszeile) {
  const WineBefehl befehl = befehlszeileTeilen(befehlszeile);
  return wineStarten(prefix, befehl.programm, befehl.argumente);
}

}  // namespace korvian::wine
