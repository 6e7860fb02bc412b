#pragma once

#include <QString>

namespace korvian {

// The GPS and TMC ports a navigator's settings.xml names (0 = none or unreadable).
struct MapfactorPorts {
  int gpsPort = 0;
  QString gpsTempo;
  int tmcPort = 0;
  QString tmcTempo;
};

// What the port step writes.
struct MapfactorZiel {
  int port = 0;
  QString baud;
  bool tmc = false;
  bool ohneSplitter = false;  // the navigator may not suspend then
};

// Reads the ports: the GPS and TMC keys below version 9, the GPSTMC keys from 9 on.
MapfactorPorts mapfactorPortsLesen(const QString& datei, int major);

// Writes the keys of the version in their order; raises on the first that fails.
void mapfactorPortsSchreiben(const QString& datei, int major, const MapfactorZiel& ziel);

// The remote control on 127.0.0.1:4242.
void mapfactorFernsteuerungSchreiben(const QString& datei);

// The view keys of version 10.0 on integration: album scheme, bottom pane, traffic diversions.
void mapfactor10Ansicht(const QString& datei);

}  // namespace korvian
