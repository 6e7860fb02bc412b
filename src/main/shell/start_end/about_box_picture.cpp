/*
 * Paints the about-box picture in code, back to front, on a transparent square: blue disc, white
 * ring, red and white needle halves, hub.
 */
#include "main/shell/start_end/about_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace korvian {

// A compass rose on a round road sign: the program's own picture.
QPixmap programPicture(int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // Coordinates below lie on a 100 x 100 grid: at size 64 the factor is 0.64, so (50, 50) lands at
  // (32, 32).
  painter.scale(size / 100.0, size / 100.0);

  painter.setPen(QPen(QColor(20, 60, 120), 4));
  painter.setBrush(QColor(40, 110, 200));
  // Radius 46 plus half the pen of 4 reaches 48 of 50 units, so the rim is not clipped.
  painter.drawEllipse(QPointF(50, 50), 46, 46);
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(50, 50), 38, 38);

  QPainterPath north;
  north.moveTo(50, 14);
  north.lineTo(60, 50);
  north.lineTo(40, 50);
  north.closeSubpath();
  QPainterPath south;
  south.moveTo(50, 86);
  south.lineTo(60, 50);
  south.lineTo(40, 50);
  south.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(230, 50, 40));
  painter.drawPath(north);
  painter.setBrush(Qt::white);
  painter.drawPath(south);
  painter.setBrush(QColor(20, 60, 120));
  painter.drawEllipse(QPointF(50, 50), 5, 5);
  return picture;
}

}  // namespace korvian
