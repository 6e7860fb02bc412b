/*
 * Maps Garmin type numbers to what is drawn: whether a place is shown at a zoom, its text size and
 * colour, and the style and grade of a way.
 */
#include "main/mapwindow/vector_drawing/garmin_typ.h"

#include <QString>

namespace korvian {

bool garminOrtAusgelassen(int typ, int level, int zoom) {
  return (typ == 7680 || typ == 7936 || typ == 10240) && (zoom < level || zoom > 8);
}

std::optional<float> garminOrtGroesse(float s, int typ, int level, int zoom) {
  const auto l = static_cast<float>(level);
  float z = 0;
  // Types 20 and 0 have to be tested before the ranges, as typ < 1280 would catch both.
  if (typ == 20) {
    if (zoom != 15) return std::nullopt;
    z = s / 25 + 3;
  } else if (typ == 0) {
    z = s / l + 7;
  } else if (typ < 1280) {
    z = s < 1 ? 8 : s / 5 + 12;
  } else if (typ < 1536) {
    z = s < 1 ? 7 : s / 5 + 11;
  } else if (typ < 1792) {
    z = s / 5 + 10;
  } else if (typ < 2048) {
    z = s / 5 + 9;
  } else if (typ < 2250) {
    z = s / 6 + 7;
  } else if (typ == 2560) {
    z = s / 8 + 7;
  } else if (typ < 2816) {
    z = s / 7 + 7;
  } else if (typ < 3584) {
    z = s / 8 + 6;
  } else {
    z = s / l + 6;
  }
  // A type 1300 place with s = 10 gets 10 / 5 + 11 = 13, and 11 when its level is above the zoom.
  return level > zoom ? z - 2 : z;
}

QColor garminOrtFarbe(int typ, int zoom) {
  for (int gross : {2560, 5120, 5376, 7680, 7936, 10024}) {
    if (typ == gross) return QColor(70, 0, 0, 0xCF);
  }
  if (zoom > 13 && typ < 4353) return QColor(0, 0, 0, 0x5F);
  if (typ == 20) return QColor(0, 0, 0, 0x7F);
  return QColor(0, 0, 0, zoom > 11 ? 0xEF : 0xBF);
}

OsmStil garminStil(const OsmTyp& typ) {
  OsmStil stil = osmStil(typ, 5);
  if ((typ.gruppe == 3 || typ.gruppe == 4) && typ.klasse == 34) stil.farbe = QColor(220, 200, 200);
  if (typ.klasse == 89) stil.farbe = QColor(210, 195, 195);
  if (typ.klasse == 87) stil.farbe = QColor(170, 170, 170);
  return stil;
}

// Index 5 is the sixth character; a shorter number yields an empty string, which toInt turns into
// 0.
int garminGrad(qint64 typId) { return QString::number(typId).mid(5, 1).toInt(); }

}  // namespace korvian
