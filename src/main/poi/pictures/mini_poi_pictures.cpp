#include "mini_poi_pictures.h"

#include "picture_canvas.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>

namespace korvian::pictures {

namespace {

constexpr int kArrowSize = 40;
constexpr int kWindowWidth = 220;
constexpr int kWindowHeight = 80;

// A red arrow with a white rim, pointing up from the centre of the box.
QImage arrow() {
  QImage image = blank(kArrowSize, kArrowSize);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QPainterPath shape = polygon({{20, 2}, {33, 17}, {24, 17}, {24, 37}, {16, 37}, {16, 17}, {7, 17}});
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(QColor(200, 0, 0));
  painter.drawPath(shape);
  return image;
}

// A dark background with fine diagonal lines.
QImage carbon() {
  QImage image(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  image.fill(QColor(28, 28, 32));
  QPainter painter(&image);
  painter.setPen(QPen(QColor(44, 44, 50), 2));
  for (int x = -kWindowHeight; x < kWindowWidth; x += 6) painter.drawLine(x, kWindowHeight, x + kWindowHeight, 0);
  return image;
}

// A grey road surface fading to black at the bottom, with a dashed lane mark.
QImage asphalt() {
  QImage image(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient shade(0, 0, 0, kWindowHeight);
  shade.setColorAt(0, QColor(90, 90, 90));
  shade.setColorAt(1, QColor(20, 20, 20));
  painter.fillRect(image.rect(), shade);
  painter.setPen(QPen(QColor(220, 220, 220), 2, Qt::DashLine));
  painter.drawLine(0, kWindowHeight - 4, kWindowWidth, kWindowHeight - 4);
  return image;
}

}  // namespace

bool drawMiniPoiPictures(const QDir& data) {
  const QDir folder(data.filePath(QStringLiteral("Data/Design/MiniPOI")));
  QDir().mkpath(folder.path());
  bool ok = arrow().save(folder.filePath(QStringLiteral("Arrow.bmp")), "BMP");
  ok = carbon().save(folder.filePath(QStringLiteral("Carbon.bmp")), "BMP") && ok;
  ok = asphalt().save(folder.filePath(QStringLiteral("Asphalt.bmp")), "BMP") && ok;
  return ok;
}

}  // namespace korvian::pictures
