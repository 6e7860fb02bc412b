/*
 * Draws an opaque line with round caps as a flat-ended line plus a ready-made disc picture at each
 * end. drawRoundCappedLine first refuses what this form cannot draw, then asks stampAt for each
 * disc in device coordinates. stampAt rounds width and place to small steps, so that many lines
 * share one picture, and calls makeDisc only for a combination not yet kept. The pictures are kept
 * per thread and need no lock.
 */
#include "common/drawing/round_line.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace korvian {
namespace {

constexpr int kSubPixelSteps = 4;   // disc places kept per pixel and axis
constexpr int kWidthSteps = 16;     // disc widths kept per pixel
constexpr qsizetype kMostDiscs = 512;

// A disc picture and where its box starts in whole device pixels.
struct Stamp {
  // Points into the table of kept discs, so it holds only until the next stampAt call, which may
  // insert or clear.
  const QImage* disc = nullptr;
  QPoint topLeft;
};

quint64 discKey(QRgb colour, int width, int fractionX, int fractionY) {
  return (quint64{colour} << 32) | (quint64(width & 0xFFFF) << 16) | (quint64(fractionX) << 8) | quint64(fractionY);
}

QImage makeDisc(const QColor& colour, qreal width, QPointF fraction) {
  // Leaves one clear pixel before the disc and room for a shift of up to 3/4 pixel after it: width
  // 6 gives a 9-pixel box with the disc ending at 7.75 at most.
  const int size = static_cast<int>(std::ceil(width)) + 3;
  QImage disc(size, size, QImage::Format_ARGB32_Premultiplied);
  disc.fill(Qt::transparent);
  QPainter painter(&disc);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  const qreal radius = width / 2;
  painter.drawEllipse(QPointF(1 + radius + fraction.x(), 1 + radius + fraction.y()), radius, radius);
  return disc;
}

// The disc centred on the device point `centre`.
Stamp stampAt(QPointF centre, const QColor& colour, qreal width) {
  thread_local QHash<quint64, QImage> discs;
  const int widthStep = static_cast<int>(std::lround(width * kWidthSteps));
  const qreal keptWidth = static_cast<qreal>(widthStep) / kWidthSteps;
  // For centre (10.5, 10.25) and width 6 the corner is (7.5, 7.25): whole pixel (7, 7), steps 2
  // and 1 of 4.
  const QPointF corner = centre - QPointF(keptWidth / 2, keptWidth / 2);
  QPoint whole(static_cast<int>(std::floor(corner.x())), static_cast<int>(std::floor(corner.y())));
  int fx = static_cast<int>(std::lround((corner.x() - whole.x()) * kSubPixelSteps));
  int fy = static_cast<int>(std::lround((corner.y() - whole.y()) * kSubPixelSteps));
  // A fraction of 0.9 rounds to step 4, which is step 0 of the next pixel.
  if (fx == kSubPixelSteps) {
    fx = 0;
    whole.rx() += 1;
  }
  if (fy == kSubPixelSteps) {
    fy = 0;
    whole.ry() += 1;
  }
  const quint64 key = discKey(colour.rgb(), widthStep, fx, fy);
  auto found = discs.find(key);
  if (found == discs.end()) {
    if (discs.size() >= kMostDiscs) discs.clear();
    const QPointF fraction(static_cast<qreal>(fx) / kSubPixelSteps, static_cast<qreal>(fy) / kSubPixelSteps);
    found = discs.insert(key, makeDisc(colour, keptWidth, fraction));
  }
  // Takes back the one-pixel margin that makeDisc leaves.
  return {&*found, whole - QPoint(1, 1)};
}

}  // namespace

bool drawRoundCappedLine(QPainter& painter, const QLineF& line, const QColor& colour, qreal width) {
  const QTransform& world = painter.worldTransform();
  // The discs overlap the line's ends, so a translucent colour would show darker there.
  if (colour.alpha() != 255 || line.length() <= 0 || width <= 0 || world.type() > QTransform::TxTranslate ||
      !painter.testRenderHint(QPainter::Antialiasing)) {
    return false;
  }
  // A plain line with flat ends takes the raster engine's quick way for lines.
  const QPen before = painter.pen();
  painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.drawLine(line);
  painter.setPen(before);
  const QPointF shift(world.dx(), world.dy());
  for (const QPointF end : {line.p1(), line.p2()}) {
    const Stamp stamp = stampAt(end + shift, colour, width);
    // The painter adds its translation again, so it is subtracted here and the disc lands on whole
    // device pixels.
    painter.drawImage(QPointF(stamp.topLeft) - shift, *stamp.disc);
  }
  return true;
}

}  // namespace korvian
