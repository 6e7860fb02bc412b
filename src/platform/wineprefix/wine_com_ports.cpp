/*
 * Ties a COM number to a device in a Wine prefix through a registry value and, while the server
 * runs, a dosdevices link. Publishing writes the value before the link; taking back removes the
 * link before the value. Port 20 gives the value COM20 and the link com20.
 */
#include "platform/wineprefix/wine_com_ports.h"

#include "platform/wineprefix/wine_server.h"

#include <QFile>
#include <QFileInfo>

namespace korvian::wine {
namespace {

const QString kPortsKey = QStringLiteral("Software\\Wine\\Ports");

QString wertName(int portNr) { return QStringLiteral("COM%1").arg(portNr); }

QString linkPfad(const WinePrefix& prefix, int portNr) {
  return prefix.ordner() + QStringLiteral("/dosdevices/com%1").arg(portNr);
}

// Leaves real files alone, yet removes a link whose device is gone, as isSymLink() does not follow
// it.
void linkEntfernen(const QString& link) {
  if (QFileInfo(link).isSymLink()) QFile::remove(link);
}

}  // namespace

bool comVeroeffentlichen(WineRegistry& registry, int portNr, const QString& geraet) {
  const WinePrefix& prefix = registry.prefix();
  if (portNr <= 0 || geraet.isEmpty() ||
      !registry.setzen(Registry::HKEY_LOCAL_MACHINE, kPortsKey, wertName(portNr), RegWert::text(geraet),
                       Ansicht::Nativ)) {
    return false;
  }
  if (wineServerLaeuft(prefix.ordner())) {
    const QString link = linkPfad(prefix, portNr);
    // QFile::link() does not replace an existing name, so an earlier link has to go first.
    linkEntfernen(link);
    return QFile::link(geraet, link);
  }
  return true;
}

bool comZuruecknehmen(WineRegistry& registry, int portNr) {
  const WinePrefix& prefix = registry.prefix();
  if (!prefix.vorhanden()) return false;
  linkEntfernen(linkPfad(prefix, portNr));
  return registry.WertLoeschen(Registry::HKEY_LOCAL_MACHINE, kPortsKey, wertName(portNr), Ansicht::Nativ);
}

}  // namespace korvian::wine
