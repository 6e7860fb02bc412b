// Draws the pictures that the program ships and writes them as BMP files: those of the POI
// folder (speed-camera signs, the group pictures of the speed cameras, address lists and way
// points) into the first folder, the vehicle symbol of the map window into the second:
//
//   korvian-poi-pictures <data>/POI [<data>/Maps]
//
// Backgrounds are the transparent key RGB(252,202,156) the windows leave out when drawing.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor kTransparentKey(252, 202, 156);
constexpr int kSize = 24;

QImage blank(int width = kSize, int height = kSize) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kTransparentKey);
  return image;
}

// A round limit sign: red ring, white face, the text in black.
void drawSign(QPainter& painter, const QRectF& box, const QString& text) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(200, 0, 0));
  painter.drawEllipse(box);
  painter.setBrush(Qt::white);
  painter.drawEllipse(box.adjusted(3, 3, -3, -3));
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  font.setBold(true);
  font.setPixelSize(text.size() > 2 ? 8 : 10);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(box, Qt::AlignCenter, text);
}

// A small traffic light in the lower right corner.
void drawTrafficLight(QPainter& painter) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawRoundedRect(QRectF(17, 9, 7, 15), 2, 2);
  const QColor lights[] = {Qt::red, Qt::yellow, Qt::green};
  for (int i = 0; i < 3; ++i) {
    painter.setBrush(lights[i]);
    painter.drawEllipse(QRectF(18.5, 10 + 4.5 * i, 4, 4));
  }
}

QImage sign(const QString& text, bool trafficLight) {
  QImage image = blank();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  drawSign(painter, trafficLight ? QRectF(0, 0, 20, 20) : QRectF(0.5, 0.5, 23, 23), text);
  if (trafficLight) drawTrafficLight(painter);
  return image;
}

// A warning triangle with a camera lens: the speed-camera group.
QImage danger() {
  QImage image = blank();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath triangle;
  triangle.moveTo(12, 1);
  triangle.lineTo(23, 22);
  triangle.lineTo(1, 22);
  triangle.closeSubpath();
  painter.setPen(QPen(QColor(200, 0, 0), 2.5));
  painter.setBrush(Qt::white);
  painter.drawPath(triangle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawRect(QRectF(7, 11, 10, 7));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(10, 12.5, 4, 4));
  return image;
}

QImage addressBook() {
  QImage image = blank();
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(QColor(40, 90, 170));
  painter.drawRect(4, 2, 16, 20);
  painter.setBrush(Qt::white);
  painter.drawRect(7, 5, 10, 6);
  painter.setPen(QPen(Qt::white, 1));
  for (int y = 14; y <= 19; y += 2) painter.drawLine(7, y, 17, y);
  return image;
}

QImage wayPoint() {
  QImage image = blank();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1.5));
  painter.drawLine(QPointF(6, 2), QPointF(6, 23));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 150, 0));
  QPainterPath flag;
  flag.moveTo(6.5, 2);
  flag.lineTo(21, 7);
  flag.lineTo(6.5, 12);
  flag.closeSubpath();
  painter.drawPath(flag);
  return image;
}

// The vehicle symbol of the map: an arrow pointing up (north), turned by the course when drawn.
QImage vehicleArrow() {
  constexpr int kArrowSize = 48;
  QImage image = blank(kArrowSize, kArrowSize);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath arrow;
  arrow.moveTo(24, 3);
  arrow.lineTo(43, 44);
  arrow.lineTo(24, 35);
  arrow.lineTo(5, 44);
  arrow.closeSubpath();
  painter.setPen(QPen(QColor(0, 0, 90), 2.5));
  painter.setBrush(QColor(0, 90, 230));
  painter.drawPath(arrow);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: korvian-poi-pictures <POI folder> [<Maps folder>]\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(folder.path());
  bool ok = true;
  const auto write = [&](const QImage& image, const QString& name) {
    ok = image.save(folder.filePath(name + QStringLiteral(".bmp")), "BMP") && ok;
  };
  for (int limit = 5; limit <= 150; limit += 5) {
    write(sign(QString::number(limit), false), QString::number(limit) + QStringLiteral("Bl"));
    write(sign(QString::number(limit), true), QString::number(limit) + QStringLiteral("BlAmpel"));
  }
  write(sign(QString(), true), QStringLiteral("BlAmpel"));
  write(sign(QStringLiteral("var"), false), QStringLiteral("BlVariable"));
  write(sign(QStringLiteral("\u2194"), false), QStringLiteral("BlSection"));
  write(sign(QStringLiteral("\u2229"), false), QStringLiteral("BlTunnel"));
  write(danger(), QStringLiteral("DANGER"));
  write(addressBook(), QStringLiteral("addbook"));
  write(wayPoint(), QStringLiteral("WayPoint"));
  if (argc == 3) {
    const QDir maps(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(maps.path());
    ok = vehicleArrow().save(maps.filePath(QStringLiteral("Pos_Arrow.bmp")), "BMP") && ok;
  }
  return ok ? 0 : 1;
}
