#pragma once

#include <QDate>
#include <QString>

namespace korvian {

// Installed vector maps: one descriptor "<name>.dat" per map in the folder Maps/OSM, an INI
// file with the section OSMMap and the keys Date, Version, Name and Import. Written by the map
// window after an import or box download and by the import tool.

// The map name of an imported file: its file name without folder, without a packing's ending
// (".gz", ".bz2") and without its last four characters ("Bayern.osm" and "Bayern.osm.gz" ->
// "Bayern", "Box 11,5_48,1.dwl" -> "Box 11,5_48,1").
QString kartenName(const QString& importDatei);

// "Download" when the file name ends in "dwl" (a box download), else "Import".
QString importArt(const QString& importDatei);

// Writes Date ("dd.mm.yyyy"), Version ("yyyymm"), Name and Import, in that order, into
// osmOrdner/<map name>.dat; other content of an existing descriptor stays. Answers the line the
// list "Installed Vector Maps" shows for it ("dd.mm.yyyy - name (kind)"), or an empty text when
// the file name gives no map name (nothing is written then).
QString OSMMapsSave(const QString& osmOrdner, const QString& importDatei, const QDate& heute);

}  // namespace korvian
