#pragma once

#include "main/shell/gps_values/gps_fix.h"
#include "main/traffic/messages/meldung.h"

namespace korvian {

// `GPSWindow.TMC_Meld_aktualisieren` for one entry: the great-circle distance to the nearer of
// its two points and, while the vehicle moves, the angle between the course and the bearing to
// that point (`Navigation::Kurs`), the side, the position class and the ranking value. Without
// a fix (or without Lat1) only RankValue and PositionClass become 0; standing still, or with
// the vehicle on the point, the angles and the class keep their values.
void TMC_Meld_aktualisieren(Meldung& meldung, const GpsFix& fix);

}  // namespace korvian
