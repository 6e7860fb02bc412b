#pragma once

#include "main/gps/nmea/satellite_table.h"
#include "main/shell/gps_values/gps_fix.h"

#include <QString>

namespace korvian {

class TemplateEnvironment;

// The settings the label texts of the instrument window read.
struct AnzeigetextEinstellungen {
  bool meilen = false;  // check 204
  bool geoid = false;   // check 49: the geoid separation after the altitude
};

// The label texts of the display block, each from its [Text] template.
namespace Anzeigetexte {

// `Kilometer`: day and total distance with their unit.
QString kilometer(const TemplateEnvironment& vorlagen, const GpsFix& fix, const AnzeigetextEinstellungen& e);
// The satellites used, counted so they agree with those in view: once GSA sentences named
// some, those of them in view, each system once; before any GSA the fix's count, but no more
// than are in view once GSV sentences came.
int genutzteSatelliten(const GpsAuswertungsZustand& zustand, const SatTabelle& tabelle);
// `GPS_Satelliten`: shown, in view and used satellites; before any GSV the used ones count as
// those in view.
QString satelliten(const TemplateEnvironment& vorlagen, const GpsAuswertungsZustand& zustand, const SatTabelle& tabelle);
// `Buffer`: the receive buffer's fill in percent of 5000 characters.
QString puffer(const TemplateEnvironment& vorlagen, qsizetype pufferLaenge);
// `GPS_Empfang`: the HDOP and its rating word.
QString empfang(const TemplateEnvironment& vorlagen, double hdop);
// `GPS_Hoehe`: the raw altitude with its unit, optionally the geoid separation.
QString hoehe(const TemplateEnvironment& vorlagen, const GpsAuswertungsZustand& zustand, const AnzeigetextEinstellungen& e);
// `GPS_DGPS`: the differential correction with fix quality 2, else the satellite systems.
QString dgps(const TemplateEnvironment& vorlagen, const GpsAuswertungsZustand& zustand, const Satellitensysteme& systeme);
// `GPS_Status` while the loop runs; `standortDienst`: the source is the location service.
QString status(const TemplateEnvironment& vorlagen, const GpsAuswertungsZustand& zustand, bool standortDienst);

}  // namespace Anzeigetexte
}  // namespace korvian
