#pragma once

#include <QColor>
#include <QImage>

// What every shipped picture starts from: a square in the transparent key RGB(252,202,156)
// that the windows leave out when drawing.
namespace korvian::pictures {

inline const QColor kTransparentKey(252, 202, 156);
inline constexpr int kSize = 24;

inline QImage blank(int width = kSize, int height = kSize) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kTransparentKey);
  return image;
}

}  // namespace korvian::pictures
