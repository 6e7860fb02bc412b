#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvian {

// A KML file turned into the lines of an intermediate import file.
struct KmlUmwandlung {
  bool loaded = false;
  QString loadError;    // "Error:" reason CR "Line: " n, when the document did not load
  QStringList lines;    // the file's lines (for speed cameras with the header first)
  int placemarks = 0;   // Placemark elements met
  int skipped = 0;      // speed-camera placemarks without an "#SCDB_" style
};

// Converts every Placemark (its name, description, styleUrl and Point/coordinates). Speed
// cameras (`danger`): quoted records "MANUAL", longitude, latitude, the leading number of the
// description and the speed coded from the "#SCDB_" style; other groups: POI lines with the
// label "name - description", of a description holding HTML its text. A placemark without
// coordinates writes nothing; line breaks in texts become blanks. Read through pugixml: no document type is read, no entity expanded and
// nothing fetched; the walk is not recursive.
KmlUmwandlung convertKml(const QByteArray& bytes, bool danger);

// The speed code of an "#SCDB_" style's middle part: its leading number, negated for "Ampel";
// without a number 1001 "variabel", 1002 "Section", 1003 "Tunnel", else 0.
int scdbSpeed(const QString& stylePart);

}  // namespace korvian
