// Draws the pictures that the program ships into the program folder template given as
// argument: in POI the speed-camera signs, the group pictures of the speed cameras, address
// lists and way points, the button that starts the program from other programs and the big
// speeding warning of the map window's guidance, in Maps
// the vehicle symbol of the map window, and the pictures of the traffic window (see
// traffic_pictures.h), the pictures of the shipped designs (see design_pictures.h), the dialogs'
// own pictures (see dialog_pictures.h), those of the welcome, wizard and start-menu pages
// (see page_pictures.h), the touch bar's buttons (see touch_pictures.h) and the POI warning
// window's arrow and backgrounds (see mini_poi_pictures.h).
//
//   korvian-poi-pictures <data>
//
// Backgrounds are the transparent key RGB(252,202,156) the windows leave out when drawing.
#include "design_pictures.h"
#include "dialog_pictures.h"
#include "mini_poi_pictures.h"
#include "page_pictures.h"
#include "picture_canvas.h"
#include "touch_pictures.h"
#include "traffic_pictures.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

using korvian::pictures::blank;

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
  painter.setPen(QPen(QColor(200, 0, 0), 2.5));
  painter.setBrush(Qt::white);
  painter.drawPath(korvian::pictures::polygon({{12, 1}, {23, 22}, {1, 22}}));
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
  painter.drawPath(korvian::pictures::polygon({{6.5, 2}, {21, 7}, {6.5, 12}}));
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

// The big speeding warning: a limit sign whose face holds a speedometer with its needle past
// the red end of the scale.
QImage speedingWarning() {
  constexpr int kWarningSize = 128;
  QImage image = blank(kWarningSize, kWarningSize);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(200, 0, 0));
  painter.drawEllipse(QRectF(2, 2, 124, 124));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(18, 18, 92, 92));
  const QRectF scale(30, 34, 68, 68);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, 7, Qt::SolidLine, Qt::FlatCap));
  painter.drawArc(scale, 0 * 16, 180 * 16);  // Qt angles in 1/16 degree, counterclockwise from 3 o'clock
  painter.setPen(QPen(QColor(200, 0, 0), 7, Qt::SolidLine, Qt::FlatCap));
  painter.drawArc(scale, -20 * 16, 60 * 16);
  painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(64, 68), QPointF(96, 60));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawEllipse(QPointF(64, 68), 6, 6);
  return image;
}

// The button that starts the program from other navigation programs' menus: a compass needle
// pointing north-east on a dark blue tile.
QImage programButton() {
  constexpr int kButtonSize = 48;
  QImage image(kButtonSize, kButtonSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 50, 110));
  painter.drawRoundedRect(QRectF(1, 1, 46, 46), 8, 8);
  painter.setBrush(QColor(230, 40, 30));
  painter.drawPath(korvian::pictures::polygon({{38, 10}, {27, 27}, {21, 21}}));
  painter.setBrush(Qt::white);
  painter.drawPath(korvian::pictures::polygon({{10, 38}, {21, 21}, {27, 27}}));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvian-poi-pictures <data folder>\n");
    return 2;
  }
  const QDir data(QString::fromLocal8Bit(argv[1]));
  const QDir folder(data.filePath(QStringLiteral("POI")));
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
  write(programButton(), QStringLiteral("Korvian"));
  write(speedingWarning(), QStringLiteral("Speedlimit"));
  const QDir maps(data.filePath(QStringLiteral("Maps")));
  QDir().mkpath(maps.path());
  ok = vehicleArrow().save(maps.filePath(QStringLiteral("Pos_Arrow.bmp")), "BMP") && ok;
  ok = korvian::pictures::drawTrafficPictures(data) && ok;
  ok = korvian::pictures::drawDesignPictures(data) && ok;
  ok = korvian::pictures::drawDialogPictures(data) && ok;
  ok = korvian::pictures::drawPagePictures(data) && ok;
  ok = korvian::pictures::drawTouchPictures(data) && ok;
  ok = korvian::pictures::drawMiniPoiPictures(data) && ok;
  return ok ? 0 : 1;
}
