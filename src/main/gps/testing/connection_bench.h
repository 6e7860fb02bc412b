#pragma once

// The GPS connection over the port surroundings of the tests, with every other neighbour faked
// and a fixed clock.

#include "main/gps/receiver/gps_connection.h"
#include "main/gps/testing/port_environment.h"
#include "platform/testing/fake_clock_setter.h"

namespace korvian::testing {

struct VerbindungsPruefstand : PortUmgebung {
  FakeAnzeigeHaken anzeige;
  FakeVerkehrsSender sender;
  FakeVerbindungsDienste dienste;
  NmeaPuffer puffer;
  ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(12, 34))};
  FakeClockSetter uhrSetzer;
  ClockShift zeit{clock, uhrSetzer};
  NmeaAuswertung auswertung{zeit};
  NmeaLog log;
  NmeaLogZeilen wiedergabe;
  GespeicherterSplitter splitter{tabelle};
  GespeichertesPortpaar portpaar{tabelle};
  GpsConnection verbindung{GpsVerbindungsTeile{comms, ports, stand, einstellungen, fenster, anzeige, sender,
                                                dienste, puffer, auswertung, log, wiedergabe, clock, zeit,
                                                splitter, portpaar}};
};

}  // namespace korvian::testing
