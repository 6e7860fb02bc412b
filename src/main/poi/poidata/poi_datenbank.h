#pragma once

#include "main/poi/poidata/poi_tabellen.h"

#include <QString>

namespace korvian::poidata {

// Writes the POI definition database (no password): POIKey, POIValues and POIInfo with its index
// "original", every kind shown and no kind warned of. An existing file is replaced.
void schreibePoiDatenbank(const PoiTabellen& tabellen, const QString& datei);

}  // namespace korvian::poidata
