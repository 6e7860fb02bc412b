/*
 * Resolves a COM number to a device path: a registry text wins, otherwise a computed default
 * applies. Setting a device writes that text or deletes it, so the next lookup sees the change.
 */
#include "platform/serial/port_table.h"

#include "platform/settings/registry.h"

namespace korvian {

namespace {

struct Bereich {
  int erster;
  const char* geraet;
};

// Each row covers four numbers starting at its first one, with devices counted from 0: COM7 falls
// into the row starting at 5 and gives /dev/ttyUSB2.
constexpr Bereich kBereiche[] = {
    {1, "/dev/ttyS"}, {5, "/dev/ttyUSB"}, {9, "/dev/ttyACM"}, {13, "/dev/rfcomm"}};

}  // namespace

QString ComPortTabelle::geraet(int portNr) const {
  if (portNr < 1) {
    return {};
  }
  const QString name = QStringLiteral("COM%1").arg(portNr);
  const QString ueberschrieben =
      Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPortTableKey, name).trimmed();
  return ueberschrieben.isEmpty() ? standardGeraet(portNr) : ueberschrieben;
}

void ComPortTabelle::geraetSetzen(int portNr, const QString& pfad) const {
  const QString name = QStringLiteral("COM%1").arg(portNr);
  const QString geraet = pfad.trimmed();
  // A path equal to the default is not stored, so the port keeps following the default, for
  // instance when the virtual port folder differs later.
  if (geraet.isEmpty() || geraet == standardGeraet(portNr)) {
    Registry::WertLoeschen(Registry::HKEY_CURRENT_USER, kPortTableKey, name);
  } else {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPortTableKey, name, geraet);
  }
}

QString ComPortTabelle::standardGeraet(int portNr) const {
  if (portNr >= kErsterVirtuellerPort && portNr <= kMaxPortNr) {
    return virtuellerPortPfad(portNr);
  }
  for (const Bereich& bereich : kBereiche) {
    if (portNr >= bereich.erster && portNr < bereich.erster + 4) {
      return QLatin1String(bereich.geraet) + QString::number(portNr - bereich.erster);
    }
  }
  return {};
}

QString ComPortTabelle::virtuellerPortPfad(int portNr) const {
  return virtualPortFolder_ + QStringLiteral("/COM%1").arg(portNr);
}

}  // namespace korvian
