/*
 * Turns Windows colour values into opaque ARGB by exchanging the red and blue bytes, and wraps
 * either kind in a QColor.
 */
#include "common/drawing/colour.h"

namespace korvian {

qint32 RGBtoARGB(qint32 color) {
  if (color <= 0 || color > 0xFFFFFF) {
    return static_cast<qint32>(0xFF000000u);
  }
  // 0x123456 has red 0x56, giving 0xFF563412.
  const quint32 red = color & 0xFF;
  const quint32 green = (color >> 8) & 0xFF;
  const quint32 blue = (color >> 16) & 0xFF;
  return static_cast<qint32>(0xFF000000u | (red << 16) | (green << 8) | blue);
}

QColor colourOf(qint32 value, bool isArgb) {
  const qint32 argb = isArgb ? value : RGBtoARGB(value);
  return QColor::fromRgba(static_cast<QRgb>(argb));
}

}  // namespace korvian
