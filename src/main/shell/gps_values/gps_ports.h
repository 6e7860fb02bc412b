#pragma once

#include "platform/serial/serial_port.h"

#include <array>

namespace korvian {

// The program's four port records and its table of forwarding ports, owned by the GPS loop.
struct GpsPorts {
  ComPortRec GPSPort;       // the GPS receiver
  ComPortRec TMCPort;       // a TMC/RDS receiver on a port of its own
  ComPortRec VirtPort;      // this program's side of the virtual port pair
  ComPortRec SplitterPort;  // the splitter's input

  // `PortTabelle`, indexes 1..10 (0 = empty): 1..8 the splitter outputs packed from 1, 9 the
  // virtual pair's port of the navigation program (`VirtGPSNr`), 10 this program's
  // (`VirtPortNr`). The port search never probes a port listed here.
  std::array<quint8, 11> PortTabelle{};

  static constexpr int kVirtGpsIndex = 9;
  static constexpr int kVirtPortIndex = 10;

  GpsPorts() { TMCPort.Einstellung = QStringLiteral("38400,n,8,1"); }

  bool inPortTabelle(int portNr) const {
    for (size_t i = 1; i < PortTabelle.size(); ++i) {
      if (PortTabelle[i] != 0 && PortTabelle[i] == portNr) {
        return true;
      }
    }
    return false;
  }

  // Closes all four ports (disconnect, suspend, program end).
  void alleSchliessen(const W32Comms& comms) {
    for (ComPortRec* port : {&GPSPort, &TMCPort, &VirtPort, &SplitterPort}) {
      comms.ComSchliessen(*port);
    }
  }
};

}  // namespace korvian
