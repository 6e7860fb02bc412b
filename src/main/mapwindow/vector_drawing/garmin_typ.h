#pragma once

#include "main/mapwindow/vector_drawing/osm_typ.h"

#include <QColor>

#include <optional>

namespace korvian {

// Place nodes of the Garmin cache, by their Garmin point type.
// Regions and their like (0x1E00, 0x1F00, 0x2800) are left out outside zoom level..8.
bool garminOrtAusgelassen(int typ, int level, int zoom);
// The text size; nothing for a house number (type 20) below zoom 15.
std::optional<float> garminOrtGroesse(float symbolMass, int typ, int level, int zoom);
QColor garminOrtFarbe(int typ, int zoom);
inline bool garminOrtPunkt(int typ) { return typ < 4352; }

// The style of a Garmin way: the OSM style with its own colours for pedestrian ways (34),
// classes 87 and 89.
OsmStil garminStil(const OsmTyp& typ);
// The track grade: the sixth digit of the TypID.
int garminGrad(qint64 typId);

}  // namespace korvian
