/*
 * Applies a colour key to a copy of an image, making the matching pixels transparent; without a
 * key the image comes back unchanged.
 */
#include "common/drawing/image_attributes.h"

namespace korvian {
namespace {

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

QImage ImageAttributes::applyTo(const QImage& image) const {
  if (!colourKey) {
    return image;
  }
  const QRgb low = static_cast<QRgb>(colourKey->low);
  const QRgb high = static_cast<QRgb>(colourKey->high);
  // The loop treats each row as QRgb values, so pixels must be 32 bits wide, with an alpha channel
  // for the 0 written below to mean transparent.
  QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x) {
      const QRgb pixel = row[x];
      if (inRange(qRed(pixel), qRed(low), qRed(high)) &&
          inRange(qGreen(pixel), qGreen(low), qGreen(high)) &&
          inRange(qBlue(pixel), qBlue(low), qBlue(high))) {
        row[x] = 0;
      }
    }
  }
  return keyed;
}

}  // namespace korvian
