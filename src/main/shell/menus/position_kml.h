#pragma once

#include <QString>

namespace korvian {

// What the KML file of the current position shows.
struct PositionKml {
  QString programmName;
  double laenge = 0;      // degrees
  double breite = 0;      // degrees
  QString beschreibung;   // the placemark's description (held in a CDATA section)
  QString name;           // the placemark's name
  QString makerServer;    // the maker's web address for the logo overlay; none when empty
};

// The coordinate text of the file: a point as decimal mark whatever the locale.
QString kmlKoordinate(double grad);

// Writes the position as a KML document (a folder with the logo overlay, a view of the place
// and one placemark) to `path`, replacing the file only when the whole document was written.
// False when it could not be written.
bool PositionKmlSchreiben(const QString& path, const PositionKml& position);

}  // namespace korvian
