#pragma once

// The GPS loop's control with everything it works on, for tests: a fake clock, the evaluation
// and its outputs, the port records (never opened here), the program values and a connection
// side that notes what the loop asks of it.

#include "main/gps/loop/gps_loop_control.h"
#include "main/gps/testing/fake_loop_connection.h"
#include "platform/serial/port_table.h"

#include <QTemporaryDir>

namespace korvian::testing {

struct LoopPruefstand {
  explicit LoopPruefstand(const QDateTime& start) : clock(start) {}

  bool GPSAktiv = true;
  int GPSPortNr = 3;
  int AnzeigeAuftrag = 0;
  bool TMCAktiv = false;
  double FahrzeitStart = 0;
  qint64 LetzteDatenZeit = 0;
  double GammaStand = 0;
  double GammaFaktor = 0;
  int Schritt = 0;
  qint64 VorigeDatenZeit = 0;
  QStringList ereignisse;

  QTemporaryDir ordner;
  ComPortTabelle tabelle{ordner.path()};
  W32Comms comms{tabelle};
  ManualClock clock;
  UnavailableClockSetter setter;
  ClockShift zeit{clock, setter};
  NmeaAuswertung auswertung{zeit};
  GpsPorts ports;
  NmeaPuffer puffer;
  SatzAusgaben ausgaben{comms, ports, zeit};
  QTimer timer;
  FakeVerbindung verbindung{GPSAktiv, ereignisse};
  GpsLoopControl loop{{GPSAktiv, GPSPortNr, AnzeigeAuftrag, TMCAktiv, FahrzeitStart, LetzteDatenZeit,
                       GammaStand, GammaFaktor, Schritt, VorigeDatenZeit},
                      verbindung, ports, puffer, auswertung, ausgaben, timer, clock};
};

}  // namespace korvian::testing
