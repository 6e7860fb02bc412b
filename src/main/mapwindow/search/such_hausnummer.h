#pragma once

#include <QList>
#include <QString>

namespace korvian {

// The 0.1-degree cell that holds a destination, in 1/100000 degree, and the tile database that
// holds its house numbers.
struct HausnummerZelle {
  qint32 west = 0, ost = 0, sued = 0, nord = 0;
  QString kachel;  // "TL100850"
};

// The cell of the position (degrees), for either sign: 50.03 N 8.27 E gives latitude
// 5000000..5010000, longitude 820000..830000 in TL100850.
HausnummerZelle hausnummerZelle(double lon, double lat);

struct Hausnummer {
  QString name;
  qint32 lon = 0;  // 1/100000 degree
  qint32 lat = 0;
};

// The house numbers of street number `strassenNummer` (the five street digits of its StreetTyp)
// in the cell of the position (degrees), read from table Nodes_15 of the cell's tile database in
// the program folder's Maps/OSM, in the order of their value (2 and 2a before 10). Empty when the
// tile or the table is missing.
QList<Hausnummer> leseHausnummern(const QString& programmPfad, qint32 strassenNummer, double lon, double lat);

}  // namespace korvian
