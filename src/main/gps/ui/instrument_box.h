#pragma once

#include <QFont>
#include <QImage>

namespace korvian {

// An instrument box of the window: size in twips, its font, colours (Windows colour values)
// and picture.
struct Instrumentkasten {
  double breite = 0;
  double hoehe = 0;
  QFont schrift;
  qint32 vordergrund = 0xFFFFFF;
  qint32 hintergrund = 0;
  QImage bild;  // painted stretched under the drawing when set
};

}  // namespace korvian
