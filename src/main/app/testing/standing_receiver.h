#pragma once

// A receiver standing in the mountains, for rows that need a fix going on while the user works.

#include "main/shell/gps_values/nmea_checksum.h"

#include <QByteArray>

namespace korvian::testing {

// One second (RMC and GGA) of a receiver standing at 1200 m.
inline QByteArray standingFixAt(int second) {
  const QByteArray time = "1130" + QByteArray::number(second % 60).rightJustified(2, '0') + ".00";
  const QByteArray place = "4708.3700,N,00931.2000,E";
  return SystemAPI::nmeaSentence("$GPRMC," + time + ",A," + place + ",0.0,0.0,161226,,,A") +
         SystemAPI::nmeaSentence("$GPGGA," + time + ',' + place + ",1,08,1.0,1200.0,M,48.0,M,,");
}

}  // namespace korvian::testing
