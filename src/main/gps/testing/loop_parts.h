#pragma once

// The GPS loop's path from the receiver port to its outputs over real ports, for the port and
// capture tests: a store and a port table in a temporary folder, the reading timer's reader,
// the evaluation on a manual clock and the sentence outputs with their NMEA log.

#include "common/run/clock.h"
#include "main/gps/loop/sentence_outputs.h"
#include "main/gps/receiver/port_reading.h"
#include "main/gps/testing/pty_reads.h"
#include "main/shell/gps_values/clock_shift.h"
#include "platform/machine/system_clock_setter.h"
#include "platform/serial/port_table.h"
#include "platform/serial/serial_port.h"
#include "platform/settings/registry.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace korvian::testing {

// Ports over a port table of their own: a store and the table in a temporary folder.
struct PortTeile {
  // Opens `port` as COM`nummer`; false when it did not open.
  bool portOeffnen(ComPortRec& port, int nummer) {
    port.PortNr = static_cast<qint16>(nummer);
    comms.ComOeffnen(port);
    return port.Offen;
  }

  QTemporaryDir ordner;
  Registry::ScopedStoreFolder store{ordner.path()};
  ComPortTabelle tabelle{ordner.path() + QStringLiteral("/Data/VirtualPort")};
  W32Comms comms{tabelle};
  GpsPorts ports;
  // The navigation program's side of the virtual pair.
  ComPortRec navi;
};

// The loop's reader, evaluation and outputs on those ports.
struct SchleifenTeile : PortTeile {
  // The outputs as the loop starts them: splitter on, the virtual pair's port, the log in
  // the folder under `logName`; false when the log did not open.
  bool ausgabenStarten(const QString& logName) {
    ausgaben.einstellungen.splitterAktiv = true;
    ausgaben.VirtPortNr = kVirtCom;
    auswertung.schleifeGestartet(false);
    return ausgaben.log.oeffnen(ordner.filePath(logName));
  }

  NmeaPuffer puffer;
  ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};
  UnavailableClockSetter setter;
  ClockShift zeit{clock, setter};
  NmeaAuswertung auswertung{zeit};
  GpsVerbindungsStand stand;
  PortLeser leser{comms, ports, puffer, clock, stand};
  SatzAusgaben ausgaben{comms, ports, zeit};
};

}  // namespace korvian::testing
