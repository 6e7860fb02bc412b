#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

#include <initializer_list>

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

// The closed outline through the corners.
inline QPainterPath polygon(std::initializer_list<QPointF> corners) {
  QPainterPath path;
  for (const QPointF& corner : corners) {
    if (path.elementCount() == 0) {
      path.moveTo(corner);
    } else {
      path.lineTo(corner);
    }
  }
  path.closeSubpath();
  return path;
}

}  // namespace korvian::pictures
