#pragma once

#include <QColor>

namespace korvian {

// A Windows colour value (red in the low byte) as an opaque ARGB value; 0, system colours
// (negative) and values above &HFFFFFF give opaque black.
qint32 RGBtoARGB(qint32 color);

// The colour of an ARGB value, or of a Windows colour value unless `isArgb`.
QColor colourOf(qint32 value, bool isArgb);

}  // namespace korvian
