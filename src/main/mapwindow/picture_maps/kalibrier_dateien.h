#pragma once

#include "main/mapwindow/view/karten_record.h"

#include <QByteArray>
#include <QString>

namespace korvian {

// What the calibration file of a picture map says: the picture it names (line 2, as written)
// and the calibration fields of the record; every other field stays at its default.
struct KalibrierDatei {
  QString bild;
  KartenRecord kalibrierung;
};

// A number of a calibration file or box, with comma or point: 0 when the text is no number or
// its value is beyond single precision (it would turn into infinity).
float kalibrierZahl(const QString& text);

// An OziExplorer map file (.map). Line 2 names the picture. From line 3 on, a line holding
// "MMPLL" split at "," gives with field 1 exactly " 1" the top-left corner (LeftTopLon,
// RightTopLat) and with " 3" the bottom-right corner (RightTopLon, MiddleBotLat); a line
// holding "IWH" with field 1 "Map Image Width/Height" gives the picture's size, which places
// points 2 to 4 at the picture's corners and bottom middle. Missing values stay 0.
KalibrierDatei leseOziMap(const QByteArray& inhalt);

// A MapCalibrator file (.gmi), fields separated by ";". Line 2 names the picture; line 5 is the
// first point (x; y; longitude; latitude) at the top-left corner; the lines after it are read
// up to "Border and Scale" or the end of the file, and the one read before the last one read is
// the second point at the bottom-right corner. Missing values stay 0.
KalibrierDatei leseGmi(const QByteArray& inhalt);

}  // namespace korvian
