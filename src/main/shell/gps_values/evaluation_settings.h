#pragma once

#include "main/shell/gps_values/gps_fix.h"

#include <QString>

namespace korvian {

// The settings the evaluation reads; the program's shell fills them when settings are applied
// and saves `letzterResetTag` back.
struct GpsAuswertungsEinstellungen {
  bool pruefsummePruefen = true;   // check 202 "Datensatz-Checksum prüfen"
  bool meilen = false;             // check 204 "Miles/hour anstelle von km/h"
  bool geoidAbziehen = false;      // check 210 "GeoID von Höhe abziehen"
  bool resetTaeglich = false;      // option 212 "Reset täglich"
  double tachoAnpassung = 0;       // value 202, metres per 100 km
  double zeitzoneStunden = 0;      // `ZeitzoneStunden`
  double geoIdVorgabe = 0;         // `GeoIDVorgabe`
  QString letzterResetTag;         // value 220, short date of the last daily reset
  QString textPruefsummenFehler;   // [Messages] 50
  QString textTagesReset;          // [Messages] 10
};

// What the shell reaches of the evaluation (`ProgramValues::auswertung`): the settings it
// fills and the fix whose distances it loads.
struct GpsAuswertungsWerte {
  GpsAuswertungsEinstellungen einstellungen;
  GpsFix fix;
};

}  // namespace korvian
