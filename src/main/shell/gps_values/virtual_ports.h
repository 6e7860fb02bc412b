#pragma once

#include "main/shell/gps_values/gps_ports.h"

#include <QString>

namespace korvian {

// The driver values of the virtual port pair and the splitter, as their drivers publish them
// (HKEY_LOCAL_MACHINE).
namespace SystemAPI {

// The pair: the instance 0..9 whose "ActiveService" is "vCOM", 99 when none. `VirtPortNr` and
// `VirtGPSNr` take "PortNumber1" and "PortNumber2" of the matching instance, 99 when none
// matches (never another driver's ports); with a match `PortTabelle` 9 and 10 take them.
int VirtuellePorts(GpsPorts& ports, quint8& VirtPortNr, quint8& VirtGPSNr);

// The splitter's input port ("Port0"), 99 when the driver is not up.
quint8 SplitterEingang();
// The splitter's output ports ("Port1".."Port8") other than 0, in order.
QList<quint8> SplitterAusgaenge();

}  // namespace SystemAPI

}  // namespace korvian
