#pragma once

#include <array>

namespace korvian {

// The sources a navigation program may read the GPS data from besides the receiver itself;
// each writer tries them in its own order.
enum class PortQuelle { Paar, Splitter1, Splitter2 };

// What the choice of a navigation program's port looks at.
struct ZielPortLage {
  bool verteilt = false;  // a virtual pair, or a splitter port with check setting 215, serves
  int aktuellerPort = 0;
  bool aktuellVerteilt = false;  // the current port is a splitter or virtual port
  bool tempoGleich = false;      // the current speed equals the GPS baud
  int naviPortNr = 99;           // the pair's navigation side, 99 = none
  int splitter1 = 0;             // the splitter's first and second output, 0 = none
  int splitter2 = 0;
  int empfaengerPort = 0;  // the GPS receiver's own port
};

struct ZielPort {
  int port = 0;
  bool splitterFlag = false;
};

// The port the program is to read: the current port when it already is a splitter or virtual
// port at the right speed, else the first of the sources in `reihenfolge` that exists (setting
// the splitter flag), else the receiver's own port. Without pair or splitter the receiver's.
ZielPort zielPortWaehlen(const ZielPortLage& lage, const std::array<PortQuelle, 3>& reihenfolge);

}  // namespace korvian
