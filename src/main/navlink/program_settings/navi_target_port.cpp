/*
 * Picks the port a program is to read from the values in ZielPortLage alone, trying the caller's
 * sources in order before it falls back to the receiver.
 */
#include "main/navlink/program_settings/navi_target_port.h"

namespace korvian {
namespace {

int quellPort(const ZielPortLage& lage, PortQuelle quelle) {
  switch (quelle) {
    case PortQuelle::Paar:
      // The pair's 99 becomes 0, so the caller's test for a port above 0 fits all three sources.
      return lage.naviPortNr < 99 ? lage.naviPortNr : 0;
    case PortQuelle::Splitter1:
      return lage.splitter1;
    case PortQuelle::Splitter2:
      return lage.splitter2;
  }
  return 0;
}

}  // namespace

ZielPort zielPortWaehlen(const ZielPortLage& lage, const std::array<PortQuelle, 3>& reihenfolge) {
  if (!lage.verteilt) return {lage.empfaengerPort, false};
  if (lage.aktuellVerteilt && lage.tempoGleich) return {lage.aktuellerPort, true};
  for (const PortQuelle quelle : reihenfolge) {
    if (const int port = quellPort(lage, quelle); port > 0) return {port, true};
  }
  return {lage.empfaengerPort, lage.aktuellVerteilt};
}

}  // namespace korvian
