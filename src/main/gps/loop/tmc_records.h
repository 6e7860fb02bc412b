#pragma once

#include "main/gps/nmea/nmea_buffer.h"

#include <QByteArray>
#include <QList>

namespace korvian {

// Cuts a TMC receiver's records out of the receive buffer before its sentences are framed:
// "?", eight data bytes, "?", and the short frequency report "?F", a code byte, "?", which
// comes out as the record "?  F", the code byte, "    ?". A "?" that starts neither is a stray
// byte and is passed over; a record still arriving at the end stays for the next call.
struct TmcSchnitt {
  QList<QByteArray> records;
  // Where a record still arriving starts, -1 when none: the bytes from there may be any, so
  // no sentence is framed in them until the record is whole.
  qsizetype offen = -1;
};
TmcSchnitt tmcRecordsHerausschneiden(NmeaPuffer& puffer);

}  // namespace korvian
