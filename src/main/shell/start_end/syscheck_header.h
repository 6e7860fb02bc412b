#pragma once

#include "main/shell/settings/program_version.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace korvian {

// What the head of the system report `Syscheck.txt` (and of the support report) shows.
struct SyscheckKopfDaten {
  QString programmName;
  ProgramVersion version{};
  QDateTime zeit;
  QString programmOrdner;
  QString programFiles;  // the Windows programs' folder as a Linux path; empty without one
  QString windowsVersion;
  QString cpu;
  QString anzahlCpu;
  QString mhz;
  QString hersteller;  // the machine's maker, "NoName" when unknown
};

// The facts of this machine now: system version, processor and maker (the registry's OEM
// information, else the firmware's vendor, else "NoName").
SyscheckKopfDaten syscheckKopfDatenLesen(const QString& programmName, const QString& programmOrdner,
                                         const QString& programFiles);

// Lines 1 to 7 of the report: title with date and time, 54 dashes, program folder, system
// version, processor, maker, an empty line.
QStringList syscheckKopf(const SyscheckKopfDaten& daten);

}  // namespace korvian
