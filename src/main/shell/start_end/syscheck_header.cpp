/*
 * Gathers the facts for the head of the system report and, as a separate step, formats them into
 * lines. The formatting uses nothing but the data handed in, so it gives the same lines for the
 * same values on any machine, while the reading depends on the clock, the processor and the
 * registry.
 */
#include "main/shell/start_end/syscheck_header.h"

#include "platform/machine/system_info.h"
#include "platform/settings/registry.h"

#include <QFile>

namespace korvian {
namespace {

const QString kOemKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation");
const QString kNoName = QStringLiteral("NoName");

QString firmwareHersteller() {
  QFile datei(QStringLiteral("/sys/class/dmi/id/sys_vendor"));
  // The first line is trimmed of its line end. A file that cannot be opened gives an empty text,
  // which lets the caller go on to its next source.
  return datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readLine()).trimmed() : QString();
}

}  // namespace

SyscheckKopfDaten syscheckKopfDatenLesen(const QString& programmName, const QString& programmOrdner,
                                         const QString& programFiles) {
  SyscheckKopfDaten d;
  d.programmName = programmName;
  d.version = kProgramVersion;
  // Taken once, so that the date and the time in the title belong to the same moment.
  d.zeit = QDateTime::currentDateTime();
  d.programmOrdner = programmOrdner;
  d.programFiles = programFiles;
  d.windowsVersion = SystemAPI::WindowsVersion();
  d.cpu = SystemAPI::CPUInfo(QStringLiteral("CPU"));
  d.anzahlCpu = SystemAPI::CPUInfo(QStringLiteral("AnzahlCPU"));
  d.mhz = SystemAPI::CPUInfo(QStringLiteral("MHz"));
  d.hersteller = Registry::StringLesen(Registry::HKEY_LOCAL_MACHINE, kOemKey, QStringLiteral("Manufacturer"));
  // Each source is asked only while the field is still empty, so a registry entry wins over the
  // firmware.
  if (d.hersteller.isEmpty()) d.hersteller = firmwareHersteller();
  if (d.hersteller.isEmpty()) d.hersteller = kNoName;
  return d;
}

QStringList syscheckKopf(const SyscheckKopfDaten& d) {
  // The order is the order in the file. Four processors at 2400 come out as "[4*2400 MHz]".
  return {
      d.programmName + u' ' + storedVersionText(d.version) + QStringLiteral(" Systemcheck ") +
          d.zeit.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + d.zeit.toString(QStringLiteral("HH:mm:ss")),
      QString(54, u'-'),
      QStringLiteral("Programmpfad    : ") + d.programmOrdner + QStringLiteral(" (") + d.programFiles + u')',
      QStringLiteral("Windows Version : ") + d.windowsVersion,
      QStringLiteral("Prozessor Info  : ") + d.cpu + QStringLiteral(" [") + d.anzahlCpu + u'*' + d.mhz + QStringLiteral(" MHz]"),
      QStringLiteral("Computer Info   : ") + d.hersteller,
      QString(),
  };
}

}  // namespace korvian
