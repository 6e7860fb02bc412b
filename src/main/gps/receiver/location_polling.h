#pragma once

#include "main/gps/nmea/nmea_buffer.h"
#include "main/shell/gps_values/location_history.h"
#include "platform/location/location_service.h"

#include <QString>
#include <QTime>

namespace korvian {

// What the labels show while the location service brings no new report; rows of text column 1.
struct StandortWarteAnzeige {
  int statusZeile = 0;       // for `GPS_Status`; 0 unchanged
  int fixZeile = 0;          // for `GPS_FIX`, its #1 `fixDauer`; 0 unchanged
  QString fixDauer;          // time since the wait for a fix began, "n:ss"
  QString geschwindigkeit;   // the PC time "hh:nn:ss" for the speed label; empty unchanged
  bool genauigkeit = false;  // ask the source for its best accuracy
};

// `status` of the service, the PC's time of day, `FixStartZeit` and the time of the last
// sentence (`GPSFix.Zeit`, days).
StandortWarteAnzeige standortWarten(int status, const QTime& pcZeit, double fixStartZeit, double fixZeit,
                                    StandortVerlauf& verlauf);

// The reading timer's step for the location service: a report newer than the last one taken
// goes into the buffer as sentences. True when one was taken.
bool standortAbfragen(const Standortdienst& dienst, StandortVerlauf& verlauf, NmeaPuffer& puffer);

}  // namespace korvian
