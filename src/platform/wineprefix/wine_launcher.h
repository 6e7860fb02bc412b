#pragma once

#include "platform/wineprefix/wine_prefix.h"

#include <QString>
#include <QStringList>

namespace korvian::wine {

// A stored command line split as the program starter does: the file before the first "/"
// (unless it holds "http://"), then before the first " -"; the rest are the parameters,
// split at blanks outside quotes.
struct WineBefehl {
  QString programm;
  QStringList argumente;
};
WineBefehl befehlszeileTeilen(const QString& befehlszeile);

// Starts the Windows program (a path such as "C:\Programme\Navi\navi.exe") in the prefix:
// the prefix's Wine program with the path and the arguments, WINEPREFIX set, the program's
// folder as working folder. No shell is involved. False when the path does not resolve to an
// existing file of the prefix or the start failed.
bool wineStarten(const WinePrefix& prefix, const QString& windowsProgramm, const QStringList& argumente = {});
bool wineBefehlszeileStarten(const WinePrefix& prefix, const QString& befehlszeile);

// A batch file of the prefix through its command interpreter (`cmd /c <file>`), the file's
// folder as working folder. False as wineStarten.
bool wineBatchStarten(const WinePrefix& prefix, const QString& windowsBatch);
// A folder or document of the prefix opened by its `start` (given the Linux path with
// "/unix", so a quoted path is never taken for a window title), the folder holding it as
// working folder. False as wineStarten.
bool wineOeffnen(const WinePrefix& prefix, const QString& windowsPfad);

}  // namespace korvian::wine
