/*
 * Gathers processor facts and a system version text, and derives a performance class from clock
 * and processor count. The cpuinfo text supplies name, count and a fallback clock, while the
 * cpufreq folder supplies the preferred maximum. Nothing is cached: each known CPUInfo keyword
 * reads the sources anew, so a caller that needs several values does better with one
 * prozessorDatenLesen call. Missing files lead to defaults, not to errors.
 */
#include "platform/machine/system_info.h"

#include "common/text/text_encoding.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace korvian::SystemAPI {
namespace {

QByteArray dateiLesen(const QString& pfad) {
  QFile file(pfad);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.readAll();
}

// Highest cpuinfo_max_freq (kHz) of all processors, in MHz; 0 when none is readable.
int cpufreqMaxMHz(const QString& cpuOrdner) {
  const QDir ordner(cpuOrdner);
  const QStringList cpus = ordner.entryList({QStringLiteral("cpu*")}, QDir::Dirs);
  // The wildcard above also matches folders such as cpufreq and cpuidle; just "cpu" followed by
  // digits is a processor.
  static const QRegularExpression kCpuName(QStringLiteral("^cpu[0-9]+$"));
  qint64 maxKHz = 0;
  for (const QString& cpu : cpus) {
    if (!kCpuName.match(cpu).hasMatch()) {
      continue;
    }
    bool ok = false;
    const qint64 kHz =
        dateiLesen(ordner.filePath(cpu + QStringLiteral("/cpufreq/cpuinfo_max_freq"))).trimmed().toLongLong(&ok);
    if (ok) {
      maxKHz = std::max(maxKHz, kHz);
    }
  }
  return static_cast<int>(std::lround(maxKHz / 1000.0));
}

}  // namespace

int OSKlasse() { return kLinuxOSKlasse; }

QString versionsText(const QString& systemName, bool ist64Bit, const QString& kernelVersion) {
  static const QRegularExpression kMajorMinor(QStringLiteral("^(\\d+)\\.(\\d+)"));
  const QRegularExpressionMatch treffer = kMajorMinor.match(kernelVersion);
  if (!treffer.hasMatch()) {
    return {};
  }
  const QString name = systemName.isEmpty() ? QStringLiteral("Linux") : systemName;
  // The arg call with several strings fills all places in one pass, so a "%2" inside the system
  // name would stay as it is. The trailing blank belongs to the result.
  return QStringLiteral("%1 %2 (%3.%4) ")
      .arg(name, ist64Bit ? QStringLiteral("64bit") : QStringLiteral("32bit"), treffer.captured(1),
           treffer.captured(2));
}

QString WindowsVersion() {
  return versionsText(QSysInfo::prettyProductName(), QSysInfo::WordSize == 64,
                      QSysInfo::kernelVersion());
}

ProzessorDaten prozessorDatenLesen(const ProzessorQuelle& quelle) {
  ProzessorDaten daten;
  double maxCpuinfoMHz = 0;
  const QStringList zeilen = decodeText(dateiLesen(quelle.cpuinfo)).split(QLatin1Char('\n'));
  for (const QString& zeile : zeilen) {
    const qsizetype doppelpunkt = zeile.indexOf(QLatin1Char(':'));
    if (doppelpunkt < 0) {
      continue;
    }
    const QString schluessel = zeile.left(doppelpunkt).trimmed();
    const QString wert = zeile.mid(doppelpunkt + 1).trimmed();
    if (schluessel == QLatin1String("processor")) {
      // One "processor" line stands for one logical processor, so the lines are counted and their
      // numbers ignored.
      ++daten.anzahl;
    } else if (schluessel == QLatin1String("model name") && daten.name.isEmpty()) {
      daten.name = wert;
    } else if (schluessel == QLatin1String("cpu MHz")) {
      // The lines can differ as clocks are scaled, so the highest counts; text that is no number
      // converts to 0 and changes nothing.
      maxCpuinfoMHz = std::max(maxCpuinfoMHz, wert.toDouble());
    }
  }
  const int cpufreq = cpufreqMaxMHz(quelle.cpuOrdner);
  // The cpufreq limit wins even when it is lower than a "cpu MHz" line; 0 means that no limit
  // could be read.
  daten.maxMHz = cpufreq > 0 ? cpufreq : static_cast<int>(std::lround(maxCpuinfoMHz));
  if (daten.anzahl == 0) {
    // Without any "processor" line the count comes from Qt, and is at least 1.
    daten.anzahl = std::max(1, QThread::idealThreadCount());
  }
  return daten;
}

// Each threshold is exclusive at its lower end and the first match decides. Two processors at 2000
// MHz pass neither > 2000 nor <= 1600 and get 3, while a single one at 2000 gets 2. An unknown
// clock of 0 falls into the slowest class of its branch: 5 with several processors, 8 with one.
int SystemModeFuer(int mhz, int anzahlCpu) {
  if (anzahlCpu > 1) {
    if (mhz > 2200) return 0;
    if (mhz > 2000) return 1;
    if (mhz <= 1600) return 5;
    return 3;
  }
  if (mhz > 2400) return 0;
  if (mhz > 2000) return 1;
  if (mhz > 1400) return 2;
  if (mhz > 1000) return 4;
  if (mhz > 800) return 5;
  return 8;
}

QString CPUInfo(const QString& schluessel, const ProzessorQuelle& quelle) {
  if (schluessel == QLatin1String("CPU")) {
    return prozessorDatenLesen(quelle).name;
  }
  if (schluessel == QLatin1String("MHz")) {
    return QString::number(prozessorDatenLesen(quelle).maxMHz);
  }
  if (schluessel == QLatin1String("AnzahlCPU")) {
    return QString::number(prozessorDatenLesen(quelle).anzahl);
  }
  if (schluessel == QLatin1String("SystemMode")) {
    const ProzessorDaten daten = prozessorDatenLesen(quelle);
    return QString::number(SystemModeFuer(daten.maxMHz, daten.anzahl));
  }
  return {};
}

}  // namespace korvian::SystemAPI
