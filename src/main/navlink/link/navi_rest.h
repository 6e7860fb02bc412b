#pragma once

#include "main/shell/program_values/navigation_state.h"

namespace korvian {

// The remaining values a linked navigation program reports, as both links store them.

// `RestSekunden`, and `RestZeit` = 0 h, the seconds / 60 rounded to whole minutes, 0 s
// (minutes above 59 roll over into hours).
void restSekundenSetzen(NaviStatusRec& status, qint32 sekunden);
// `RestMeter`, and `RestKm` = metres / 1000.
void restMeterSetzen(NaviStatusRec& status, qint32 meter);

}  // namespace korvian
