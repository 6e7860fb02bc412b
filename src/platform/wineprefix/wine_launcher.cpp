/*
 * Starts Windows programs, batch files and documents of a Wine prefix as detached processes. Each
 * Windows path is first mapped to its Linux path, and a target that is not there ends the call
 * with false before a process is created. The Linux path serves that check and the working folder,
 * while programs and batch files go to Wine in the caller's Windows spelling. A stored command
 * line is split first and then takes the same way as a program.
 */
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
  // Searched in the part before the "/", so an earlier " -" moves the split forward; that part is
  // a prefix, so its index also fits the whole line. "navi.exe -a /b" gives "navi.exe" and "-a
  // /b".
  if (const qsizetype strich = datei.indexOf(QStringLiteral(" -")); strich >= 0) {
    teilen(strich, strich + 1);
  }
  return {datei.trimmed(), QProcess::splitCommand(parameter)};
}

namespace {

// The prefix's Wine program with the arguments, detached, in the folder holding `linux`.
bool wineLaufen(const WinePrefix& prefix, const QString& linux, const QStringList& argumente) {
  QProcess prozess;
  prozess.setProgram(prefix.wineProgramm());
  prozess.setArguments(argumente);
  prozess.setProcessEnvironment(prefix.umgebung());
  prozess.setWorkingDirectory(QFileInfo(linux).path());
  prozess.setStandardInputFile(QProcess::nullDevice());
  return prozess.startDetached();
}

}  // namespace

bool wineStarten(const WinePrefix& prefix, const QString& windowsProgramm, const QStringList& argumente) {
  const QString linux = prefix.linuxPfad(windowsProgramm);
  if (linux.isEmpty() || !QFileInfo(linux).isFile()) return false;
  return wineLaufen(prefix, linux, QStringList{windowsProgramm} + argumente);
}

bool wineBatchStarten(const WinePrefix& prefix, const QString& windowsBatch) {
  const QString linux = prefix.linuxPfad(windowsBatch);
  if (linux.isEmpty() || !QFileInfo(linux).isFile()) return false;
  return wineLaufen(prefix, linux, {QStringLiteral("cmd"), QStringLiteral("/c"), windowsBatch});
}

bool wineOeffnen(const WinePrefix& prefix, const QString& windowsPfad) {
  const QString linux = prefix.linuxPfad(windowsPfad);
  if (linux.isEmpty() || !QFileInfo::exists(linux)) return false;
  // The process runs in another folder, where a relative path would lead elsewhere.
  const QString absolut = QFileInfo(linux).absoluteFilePath();
  return wineLaufen(prefix, absolut, {QStringLiteral("start"), QStringLiteral("/unix"), absolut});
}

bool wineBefehlszeileStarten(const WinePrefix& prefix, const QString& befehlszeile) {
  const WineBefehl befehl = befehlszeileTeilen(befehlszeile);
  return wineStarten(prefix, befehl.programm, befehl.argumente);
}

}  // namespace korvian::wine
