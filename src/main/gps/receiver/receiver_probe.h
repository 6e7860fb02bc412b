#pragma once

#include "main/shell/gps_values/gps_fix.h"

#include <QByteArray>
#include <QString>

namespace korvian {

// What the receiver dialog heard on the GPS port in one probing round at one rate.
class EmpfaengerBefund {
 public:
  // 0 nothing; 4 and 5 one and two SiRF frame boundaries (5: SiRF binary); 10 NMEA with a SiRF
  // status frame (the receiver can be reprogrammed).
  int art = 0;
  int saetze = 0;           // sentence starts counted, one per look
  QString liste;            // the known sentence types seen, each followed by two blanks
  QString ubloxText;        // "u-blox Chip ..." once the receiver's start-up texts came
  bool tmcEmpfaenger = false;  // a TMC receiver answered the stop frame

  // Looks at `puffer` (what was read so far): the frame patterns, the u-blox start-up texts, a
  // TMC answer, and the first sentence start, whose type and talker are noted; the buffer then
  // keeps only what follows that "$". True when a sentence start was counted. The talkers set
  // the satellite systems in `systeme`.
  bool auswerten(QByteArray& puffer, Satellitensysteme& systeme);

  bool gesehen(const char* typ) const { return liste.contains(QLatin1String(typ)); }
  bool ublox() const { return !ubloxText.isEmpty(); }
};

}  // namespace korvian
