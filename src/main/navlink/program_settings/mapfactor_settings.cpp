/*
 * Translates between a navigator's settings.xml and plain port, speed and TMC values. Two layouts
 * are handled, split at major version 9: the older one keeps ports as plain numbers under GPS and
 * TMC, the newer one keeps them as COM names under a device node chosen by its type. Reading and
 * writing must use the same major, or they look at different keys. Writes go key by key into the
 * file, so a failure midway leaves the earlier keys changed.
 */
#include "main/navlink/program_settings/mapfactor_settings.h"

#include "main/navlink/program_settings/navi_steps.h"
#include "main/navlink/program_settings/navi_texts.h"

#include <QRegularExpression>

namespace korvian {
namespace {

// Takes the leading digits: "5 x" gives 5, while text without leading digits, empty text or a
// number too large for int gives 0.
int zahl(const QString& text) {
  static const QRegularExpression kZiffern(QStringLiteral("^\\d+"));
  return kZiffern.match(text).captured().toInt();
}


// Port and speed of the device "gps" or "tmc" (kind "none": port 0).
void geraetLesen(const QString& datei, const QString& geraet, int& port, QString& tempo) {
  const QString basis = QStringLiteral("/settings/GPSTMC/") + geraet + QStringLiteral("/device/");
  const QString art = xmlWert(datei, basis + QStringLiteral("type"));
  // Leaves port and speed as the caller set them, which is 0 and empty in a fresh MapfactorPorts.
  if (art.isEmpty() || art == u"none") return;
  // The type is also the name of the node below the device, so "com" leads to
  // device/com/friendly_name. The port comes from the friendly name, which is why the writer must
  // set that as well as the port key.
  port = comNummer(xmlWert(datei, basis + art + QStringLiteral("/friendly_name")));
  tempo = xmlWert(datei, basis + art + QStringLiteral("/speed"));
}

}  // namespace

MapfactorPorts mapfactorPortsLesen(const QString& datei, int major) {
  MapfactorPorts ports;
  if (major < 9) {
    ports.gpsPort = zahl(xmlWert(datei, QStringLiteral("/settings/GPS/serial/port")));
    ports.gpsTempo = xmlWert(datei, QStringLiteral("/settings/GPS/serial/speed"));
    ports.tmcPort = zahl(xmlWert(datei, QStringLiteral("/settings/TMC/device/port")));
    ports.tmcTempo = xmlWert(datei, QStringLiteral("/settings/TMC/device/speed"));
  } else {
    geraetLesen(datei, QStringLiteral("gps"), ports.gpsPort, ports.gpsTempo);
    geraetLesen(datei, QStringLiteral("tmc"), ports.tmcPort, ports.tmcTempo);
  }
  return ports;
}

void mapfactorFernsteuerungSchreiben(const QString& datei) {
  xmlSetzen(datei, QStringLiteral("/settings/EXTERFACE/type"), QStringLiteral("tcpip"));
  xmlSetzen(datei, QStringLiteral("/settings/EXTERFACE/tcpip/ip_address"), QStringLiteral("127.0.0.1"));
  xmlSetzen(datei, QStringLiteral("/settings/EXTERFACE/tcpip/port"), QStringLiteral("4242"));
  // Comes last, so a failure in one of the keys above keeps the remote control from being switched
  // on here.
  xmlSetzen(datei, QStringLiteral("/settings/EXTERFACE/mode"), QStringLiteral("yes"));
}

void mapfactorPortsSchreiben(const QString& datei, int major, const MapfactorZiel& ziel) {
  const QString port = QString::number(ziel.port);
  const QString ja = QStringLiteral("yes");
  const auto setzen = [&datei](const char* xpath, const QString& text) {
    xmlSetzen(datei, QString::fromLatin1(xpath), text);
  };
  if (major < 9) {
    setzen("/settings/GPS/serial/port", port);
    setzen("/settings/GPS/serial/speed", ziel.baud);
    setzen("/settings/GPS/mode", QStringLiteral("manual"));
    setzen("/settings/GPS/turn_on_start", ja);
    // TMC shares the port and speed of the GPS data; there is no separate target for it.
    if (ziel.tmc) {
      setzen("/settings/TMC/device/port", port);
      setzen("/settings/TMC/device/speed", ziel.baud);
      setzen("/settings/TMC/mode", QStringLiteral("gns"));
      setzen("/settings/TMC/device/use_gps", ja);
    } else {
      setzen("/settings/TMC/mode", QStringLiteral("none"));
    }
    return;
  }
  // From version 9 on the port is written as text from comText, not as the bare number used above.
  setzen("/settings/GPSTMC/gps/device/com/port", comText(ziel.port));
  setzen("/settings/GPSTMC/gps/device/com/friendly_name", comText(ziel.port));
  setzen("/settings/GPSTMC/gps/device/com/speed", ziel.baud);
  // Selects the com node filled just above; geraetLesen follows this type when it reads the port
  // back.
  setzen("/settings/GPSTMC/gps/device/type", QStringLiteral("com"));
  setzen("/settings/GPSTMC/gps/device/timeout", QStringLiteral("25000"));
  setzen("/settings/GPSTMC/gps/turn_on_start", ja);
  // Belongs to the newer layout's port step only; for versions below 9 the remote control is
  // written on integration.
  mapfactorFernsteuerungSchreiben(datei);
  setzen("/settings/APP/allow_suspend", ziel.ohneSplitter ? QStringLiteral("no") : ja);
  if (ziel.tmc) {
    setzen("/settings/GPSTMC/tmc/device/com/port", comText(ziel.port));
    setzen("/settings/GPSTMC/tmc/device/com/friendly_name", comText(ziel.port));
    setzen("/settings/GPSTMC/tmc/device/com/speed", ziel.baud);
    setzen("/settings/GPSTMC/tmc/device/type", QStringLiteral("com"));
    setzen("/settings/GPSTMC/tmc/turn_on_start", ja);
    setzen("/settings/GPSTMC/tmc/show_in_map", ja);
    setzen("/settings/GPSTMC/tmc/frequency", QStringLiteral("87500"));
    setzen("/settings/GPSTMC/tmc/protocol", QStringLiteral("gns"));
  } else {
    // The old TMC port and speed stay in the file, but with this type geraetLesen stops early and
    // reports port 0.
    setzen("/settings/GPSTMC/tmc/device/type", QStringLiteral("none"));
  }
}

// Touches no port or remote control key, so it can follow those steps without undoing them.
void mapfactor10Ansicht(const QString& datei) {
  xmlSetzen(datei, QStringLiteral("/settings/MPV/day_album_scheme"), QStringLiteral("autopilot"));
  xmlSetzen(datei, QStringLiteral("/settings/NAV/pane/bottom"), QStringLiteral("TTA"));
  xmlSetzen(datei, QStringLiteral("/settings/NAV/tmc_divertor"), QStringLiteral("ask"));
}

}  // namespace korvian
