/*
 * Reads the port numbers of the virtual pair and the splitter from the registry. Every number
 * passes a range check that turns anything outside 1..98 into 99, so callers have one value for
 * "no port". Only the lookup of the pair also writes to the port table; the splitter's ports are
 * just returned.
 */
#include "main/shell/gps_values/virtual_ports.h"

#include "platform/serial/pty_port.h"
#include "platform/settings/registry.h"

namespace korvian::SystemAPI {

namespace {

// Ends in three zeros; the loop adds the last digit, giving 0000 to 0009.
const QString kInstanzen = QStringLiteral("System\\CurrentControlSet\\Enum\\Root\\MULTIPORTSERIAL\\000");

// "COM12" -> 12; the text from its fourth character on; 99 for anything else.
quint8 portAusText(const QString& text) {
  // The first three characters are skipped unchecked, so "Com7" gives 7 as well. The default
  // "Com99" fails the range check and ends as 99.
  bool ok = false;
  const int nummer = text.mid(3).toInt(&ok);
  return ok && nummer > 0 && nummer < 99 ? static_cast<quint8>(nummer) : 99;
}

quint8 gueltigerPort(qint32 wert) {
  return wert > 0 && wert < 99 ? static_cast<quint8>(wert) : 99;
}

}  // namespace

int VirtuellePorts(GpsPorts& ports, quint8& VirtPortNr, quint8& VirtGPSNr) {
  // Set before the search, so that values from an earlier call do not survive when nothing
  // matches.
  VirtPortNr = 99;
  VirtGPSNr = 99;
  for (int k = 0; k <= 9; ++k) {
    const QString instanz = kInstanzen + QString::number(k);
    if (Registry::StringLesen(Registry::HKEY_LOCAL_MACHINE, instanz + QStringLiteral("\\Control"),
                              QStringLiteral("ActiveService"), QStringLiteral("X")) != u"vCOM") {
      continue;
    }
    const QString parameter = instanz + QStringLiteral("\\Device Parameters");
    VirtPortNr = portAusText(Registry::StringLesen(Registry::HKEY_LOCAL_MACHINE, parameter,
                                                   QStringLiteral("PortNumber1"), QStringLiteral("Com99")));
    VirtGPSNr = portAusText(Registry::StringLesen(Registry::HKEY_LOCAL_MACHINE, parameter,
                                                  QStringLiteral("PortNumber2"), QStringLiteral("Com99")));
    ports.PortTabelle[GpsPorts::kVirtGpsIndex] = VirtGPSNr;
    ports.PortTabelle[GpsPorts::kVirtPortIndex] = VirtPortNr;
    // The first matching instance wins; later ones are not read.
    return k;
  }
  return 99;
}

quint8 SplitterEingang() {
  return gueltigerPort(Registry::DWordLesen(Registry::HKEY_LOCAL_MACHINE, PtySplitter::kParameterKey,
                                            QStringLiteral("Port0"), 99));
}

QList<quint8> SplitterAusgaenge() {
  QList<quint8> ausgaenge;
  for (int i = 1; i <= PtySplitter::kMaxAusgaenge; ++i) {
    // A missing value reads as 0, becomes 99 and is left out. With only Port1 = 24 and Port3 = 26
    // the list is 24, 26.
    const quint8 port = gueltigerPort(Registry::DWordLesen(
        Registry::HKEY_LOCAL_MACHINE, PtySplitter::kParameterKey, QStringLiteral("Port%1").arg(i), 0));
    if (port != 99) {
      ausgaenge.append(port);
    }
  }
  return ausgaenge;
}

}  // namespace korvian::SystemAPI
