#pragma once

#include <QString>

// What the program knows of the machine: the operating-system class, the version text and the
// processor with the performance class derived from it.
namespace korvian::SystemAPI {

// The OS class every branch of the program tests. Linux reports 10, the class of the newest
// Windows line, so the program takes its modern paths (designs, speech texts, dialog colours).
inline constexpr int kLinuxOSKlasse = 10;

// The OS class (3 to 10 on Windows; always kLinuxOSKlasse here).
int OSKlasse();

// "<system name> <64bit|32bit> (<kernel major>.<minor>) ", e.g.
// "Debian GNU/Linux 12 (bookworm) 64bit (6.1) "; "" when the kernel version is unknown. The
// word size is the machine's; the program's 64-bit flag stays Registry::Ist64Bit().
QString WindowsVersion();

// The text WindowsVersion builds from its parts.
QString versionsText(const QString& systemName, bool ist64Bit, const QString& kernelVersion);

// Where the processor facts are read; tests point it at fixtures.
struct ProzessorQuelle {
  QString cpuinfo = QStringLiteral("/proc/cpuinfo");
  // Folder holding cpu<N>/cpufreq/cpuinfo_max_freq (kHz).
  QString cpuOrdner = QStringLiteral("/sys/devices/system/cpu");
};

struct ProzessorDaten {
  QString name;       // "" when unknown
  int maxMHz = 0;     // the highest clock the processors reach, 0 when unknown
  int anzahl = 0;     // number of logical processors
};

// Reads name, maximum clock (cpufreq's cpuinfo_max_freq when present, else the highest
// "cpu MHz" line, never the current scaled clock alone) and processor count.
ProzessorDaten prozessorDatenLesen(const ProzessorQuelle& quelle = {});

// Performance class 0 (fastest) to 8 (slowest) from the clock in MHz and the processor count.
int SystemModeFuer(int mhz, int anzahlCpu);

// Processor information by keyword: "CPU" (name), "MHz" (maximum clock), "AnzahlCPU"
// (processor count), "SystemMode" (performance class); "" for any other keyword.
QString CPUInfo(const QString& schluessel, const ProzessorQuelle& quelle = {});

}  // namespace korvian::SystemAPI
