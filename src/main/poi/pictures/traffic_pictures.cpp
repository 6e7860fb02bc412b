/*
 * Paints the traffic, direction, tray and radio station pictures and writes them as BMP or JPEG
 * files. Every picture goes through drawn, which prepares a canvas in the transparent key and runs
 * a motif on its painter. warning and information wrap drawn, paint the sign itself and then run
 * an inner motif with pen and brush already set for it. drawTrafficPictures pairs each picture
 * with its relative path and collects the results of all saves.
 */
#include "traffic_pictures.h"

#include "picture_canvas.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace korvian::pictures {
namespace {

const QColor kRed(200, 0, 0);
const QColor kBlue(30, 80, 170);

using Motif = std::function<void(QPainter&)>;

// Runs the motif at once, before returning, so motifs may safely capture the caller's locals by
// reference. Coordinates are plain pixels: a size other than the default needs a motif drawn for
// that size.
QImage drawn(const Motif& motif, int size = kSize) {
  QImage image = blank(size, size);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  motif(painter);
  return image;
}

// A warning sign: red-edged white triangle with a motif inside.
QImage warning(const Motif& inside) {
  return drawn([&](QPainter& p) {
    p.setPen(QPen(kRed, 2.2));
    p.setBrush(Qt::white);
    p.drawPath(polygon({{12, 1.5}, {22.5, 21.5}, {1.5, 21.5}}));
    // The inner motif starts with a black brush and no pen, so its shapes are solid; one that
    // draws lines has to set a pen first.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    inside(p);
  });
}

// A blue square information sign.
QImage information(const Motif& inside) {
  return drawn([&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 3, 3);
    p.setBrush(Qt::white);
    // Unlike warning, this leaves a pen active, so lines show without further setup and filled
    // shapes grow by half the pen width.
    p.setPen(QPen(Qt::white, 1.6));
    inside(p);
  });
}

void car(QPainter& p, double x, double y) {
  // x and y are the top left corner; the colour is whatever brush and pen the caller has set.
  p.drawRoundedRect(QRectF(x, y, 5, 3), 1, 1);
}

QImage jam() {
  return warning([](QPainter& p) {
    // Rows of one, two and three cars follow the widening triangle.
    car(p, 9.5, 8.5);
    car(p, 6.5, 13);
    car(p, 12.5, 13);
    car(p, 4, 17);
    car(p, 9.5, 17);
    car(p, 15, 17);
  });
}

QImage roadWorks() {
  return warning([](QPainter& p) {
    p.drawEllipse(QRectF(9, 7.5, 3, 3));
    p.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 11), QPointF(9, 15.5));
    p.drawLine(QPointF(9, 15.5), QPointF(7, 19.5));
    p.drawLine(QPointF(9, 15.5), QPointF(11, 19.5));
    p.drawLine(QPointF(10, 12.5), QPointF(14, 15));
    p.drawLine(QPointF(14, 15), QPointF(15.5, 19));
    p.setPen(Qt::NoPen);
    // The upper half of the ellipse forms a heap whose flat side lies at y 19.5, level with the
    // feet.
    p.drawPie(QRectF(13, 17, 7, 5), 0, 180 * 16);
  });
}

QImage danger() {
  return warning([](QPainter& p) {
    p.drawRoundedRect(QRectF(10.8, 7.5, 2.4, 8), 1, 1);
    p.drawEllipse(QRectF(10.8, 16.5, 2.4, 2.4));
  });
}

QImage slippery() {
  return warning([](QPainter& p) {
    car(p, 9.5, 8.5);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath skid;
    skid.moveTo(8, 20);
    skid.cubicTo(4, 16, 15, 15, 10.5, 12);
    p.drawPath(skid);
    // Moving the finished path 5 to the right gives the second skid mark the same curve as the
    // first.
    skid.translate(5, 0);
    p.drawPath(skid);
  });
}

QImage closure() {
  return drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(1, 1, 22, 22));
    p.setBrush(Qt::white);
    // The white disc of radius 7.5 over the red one of radius 11 leaves a ring 3.5 wide, so the
    // order matters.
    p.drawEllipse(QRectF(4.5, 4.5, 15, 15));
  });
}

QImage lanes() {
  return information([](QPainter& p) {
    p.drawLine(QPointF(8, 20), QPointF(8, 5));
    p.drawLine(QPointF(16, 20), QPointF(16, 13));
    // The right lane bends over to the left one, which alone carries the arrowhead.
    p.drawLine(QPointF(16, 13), QPointF(9.5, 8));
    p.setPen(Qt::NoPen);
    p.drawPath(polygon({{8, 3}, {11, 7}, {5, 7}}));
  });
}

QImage accident() {
  return warning([](QPainter& p) {
    p.save();
    // The origin moves to the car's place before the rotation, so the car turns about that point.
    // The save and restore pairs keep the second car and the red cross free of the first car's
    // tilt.
    p.translate(9, 14);
    p.rotate(-35);
    car(p, -3, -2);
    p.restore();
    p.save();
    p.translate(15, 15);
    p.rotate(30);
    car(p, -2, -1.5);
    p.restore();
    p.setPen(QPen(kRed, 1.2));
    p.drawLine(QPointF(12, 9), QPointF(12, 12));
    p.drawLine(QPointF(10, 10), QPointF(14, 10));
  });
}

QImage weather() {
  return drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 120, 130));
    p.drawEllipse(QRectF(3, 6, 9, 8));
    p.drawEllipse(QRectF(8, 3, 11, 10));
    p.drawRoundedRect(QRectF(3, 9, 18, 6), 3, 3);
    p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Each streak leans 1.5 to the left over a fall of 4.
    for (double x : {6.0, 11.0, 16.0}) p.drawLine(QPointF(x, 17), QPointF(x - 1.5, 21));
  });
}

QImage wind() {
  return warning([](QPainter& p) {
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(QPointF(6, 20), QPointF(6, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPath(polygon({{6.5, 9}, {17, 11}, {17, 13}, {6.5, 14}}));
  });
}

QImage info() {
  return information([](QPainter& p) {
    // The sign's white pen is switched off so that dot and stem keep their exact width of 3.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(10.5, 4, 3, 3));
    p.drawRect(QRectF(10.5, 9, 3, 10));
  });
}

// Position class 0: at the position; 1..8: the arrow turned by 45 degrees per class from
// straight ahead, clockwise.
QImage arrow(int positionClass) {
  return drawn([positionClass](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 120, 0));
    if (positionClass == 0) {
      p.drawEllipse(QRectF(6, 6, 12, 12));
      return;
    }
    p.translate(12, 12);
    // Class 1 needs no turn, class 3 gives 90 degrees (right), class 5 gives 180 (behind) and
    // class 8 gives 315. Positive angles turn clockwise because y grows downwards; the arrow is
    // drawn about the origin, which was moved to the centre first.
    p.rotate(45.0 * (positionClass - 1));
    p.drawPath(polygon({{0, -10}, {7, -2}, {2.5, -2}, {2.5, 10}, {-2.5, 10}, {-2.5, -2}, {-7, -2}}));
  });
}

void loudspeaker(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 40, 40));
  p.drawRect(QRectF(3, 9, 5, 6));
  p.drawPath(polygon({{8, 9}, {14, 4}, {14, 20}, {8, 15}}));
}

QImage speaker(bool on) {
  return drawn([on](QPainter& p) {
    loudspeaker(p);
    p.setBrush(Qt::NoBrush);
    if (on) {
      p.setPen(QPen(QColor(0, 120, 0), 1.6));
      // From -60 to 60 degrees the arc opens towards the loudspeaker, like a sound wave leaving it
      // to the right.
      p.drawArc(QRectF(11, 8, 6, 8), -60 * 16, 120 * 16);
      p.drawArc(QRectF(11, 5, 10, 14), -60 * 16, 120 * 16);
    } else {
      p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(16, 8), QPointF(22, 16));
      p.drawLine(QPointF(22, 8), QPointF(16, 16));
    }
  });
}

QImage notMark() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(kRed, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.drawLine(QPointF(5.5, 18.5), QPointF(18.5, 5.5));
  });
}

QImage lamp(const QColor& colour) {
  return drawn([&](QPainter& p) {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(colour);
    // The circle spans 3 to 29, centred on the 32 pixel canvas requested below.
    p.drawEllipse(QRectF(3, 3, 26, 26));
  }, 32);
}

// Tray frames: a receiver globe; 1..10 a satellite circling it, 11..12 blinking without fix,
// 13 no data (crossed out).
QImage trayFrame(int frame) {
  return drawn([frame](QPainter& p) {
    const bool fix = frame <= 10;
    const QColor globe = fix ? QColor(30, 110, 200) : frame == 13 ? QColor(130, 130, 130) : QColor(200, 150, 30);
    p.setPen(QPen(Qt::black, 1));
    // Frames 11 and 12 differ only in this lighter shade, so alternating them makes the globe
    // blink.
    p.setBrush(frame == 12 ? globe.lighter(140) : globe);
    p.drawEllipse(QRectF(5, 5, 14, 14));
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
    p.drawEllipse(QRectF(9, 5, 6, 14));
    if (fix) {
      // Ten frames of 36 degrees make a full circle. Frame 1 puts the satellite at the top (12,
      // 2), frame 6 at the bottom (12, 22); sine for x and minus cosine for y make it run
      // clockwise.
      const double angle = (frame - 1) * 36.0 * M_PI / 180.0;
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(230, 0, 0));
      p.drawEllipse(QPointF(12 + 10 * std::sin(angle), 12 - 10 * std::cos(angle)), 2.2, 2.2);
    } else if (frame == 13) {
      p.setPen(QPen(kRed, 2.2));
      p.drawLine(QPointF(3, 3), QPointF(21, 21));
      p.drawLine(QPointF(21, 3), QPointF(3, 21));
    }
  });
}

// A station picture of 100 x 100: a radio with a question mark (no logo) or a magnifier
// (searching).
QImage stationPicture(bool searching) {
  return drawn([searching](QPainter& p) {
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(QColor(90, 90, 100));
    p.drawRoundedRect(QRectF(10, 35, 80, 50), 8, 8);
    p.drawLine(QPointF(30, 35), QPointF(70, 12));
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QRectF(18, 45, 30, 30));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // A size in pixels keeps the question mark the same whatever the screen resolution.
    font.setPixelSize(30);
    p.setFont(font);
    p.setPen(Qt::white);
    if (!searching) {
      p.drawText(QRectF(50, 40, 36, 40), Qt::AlignCenter, QStringLiteral("?"));
      return;
    }
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(55, 45, 20, 20));
    p.drawLine(QPointF(72, 62), QPointF(82, 76));
  }, 100);
}

}  // namespace

bool drawTrafficPictures(const QDir& data) {
  bool ok = true;
  // Creates the file's parent folder, saves the image and clears ok on failure, while later
  // pictures are still attempted. The paths lead to several folders, so each call makes its own.
  const auto write = [&](const QImage& image, const QString& relative, const char* format = "BMP") {
    const QString path = data.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    // QByteArrayView compares the text of the format, not the pointers. JPEG gets quality 95; -1
    // selects Qt's default for the other format.
    ok = image.save(path, format, format == QByteArrayView("JPG") ? 95 : -1) && ok;
  };
  write(jam(), QStringLiteral("Data/TMC/Traffic.bmp"));
  write(roadWorks(), QStringLiteral("Data/TMC/TMC_Baustelle.bmp"));
  write(danger(), QStringLiteral("Data/TMC/TMC_Gefahr.bmp"));
  write(slippery(), QStringLiteral("Data/TMC/TMC_Glaette.bmp"));
  write(closure(), QStringLiteral("Data/TMC/TMC_Sperrung.bmp"));
  write(lanes(), QStringLiteral("Data/TMC/TMC_Spur.bmp"));
  // The same picture as Traffic.bmp, stored under a second name.
  write(jam(), QStringLiteral("Data/TMC/TMC_Stau.bmp"));
  write(accident(), QStringLiteral("Data/TMC/TMC_Unfall.bmp"));
  write(weather(), QStringLiteral("Data/TMC/TMC_Wetter.bmp"));
  write(wind(), QStringLiteral("Data/TMC/TMC_Wind.bmp"));
  write(info(), QStringLiteral("Data/TMC/TMC_Info.bmp"));
  for (int positionClass = 0; positionClass <= 8; ++positionClass) {
    write(arrow(positionClass), QStringLiteral("POI/POI_Pfeil%1.bmp").arg(positionClass));
  }
  write(speaker(true), QStringLiteral("Data/TMCInfo/Speaker.bmp"));
  write(speaker(false), QStringLiteral("Data/TMCInfo/SpeakerNot.bmp"));
  write(notMark(), QStringLiteral("Data/TMCInfo/PicNot.bmp"));
  write(lamp(QColor(220, 0, 0)), QStringLiteral("Data/TMCInfo/TMC_Rot.bmp"));
  write(lamp(QColor(240, 200, 0)), QStringLiteral("Data/TMCInfo/TMC_Gelb.bmp"));
  write(lamp(QColor(0, 170, 0)), QStringLiteral("Data/TMCInfo/TMC_Gruen.bmp"));
  // Counting starts at 1 because trayFrame derives the satellite's angle from frame - 1; the
  // number also goes into the file name.
  for (int frame = 1; frame <= 13; ++frame) {
    write(trayFrame(frame), QStringLiteral("Data/TMCInfo/Tray%1.bmp").arg(frame));
  }
  write(stationPicture(false), QStringLiteral("Data/RadioPics/nologo.jpg"), "JPG");
  write(stationPicture(true), QStringLiteral("Data/RadioPics/Search.jpg"), "JPG");
  return ok;
}

}  // namespace korvian::pictures
