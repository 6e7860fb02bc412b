#include "dialog_pictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace korvian::pictures {
namespace {

constexpr int kPortPairSize = 64;

// A nine-pin serial plug seen from the front, its wide side up, centred on `mitte`.
void drawPlug(QPainter& painter, const QPointF& mitte, const QColor& farbe) {
  QPainterPath schale;
  schale.moveTo(mitte + QPointF(-13, -7));
  schale.lineTo(mitte + QPointF(13, -7));
  schale.lineTo(mitte + QPointF(10, 7));
  schale.lineTo(mitte + QPointF(-10, 7));
  schale.closeSubpath();
  painter.setPen(QPen(QColor(30, 30, 30), 1.5));
  painter.setBrush(farbe);
  painter.drawPath(schale);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(250, 250, 250));
  for (int pin = 0; pin < 5; ++pin) painter.drawEllipse(mitte + QPointF(-8 + 4 * pin, -3), 1.3, 1.3);
  for (int pin = 0; pin < 4; ++pin) painter.drawEllipse(mitte + QPointF(-6 + 4 * pin, 3), 1.3, 1.3);
}

// Two plugs, the program's above and the navigation program's below, whose send and receive
// lines cross between them.
QImage portPair() {
  QImage image(kPortPairSize, kPortPairSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 140, 60), 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(24, 20), QPointF(40, 44));
  painter.setPen(QPen(QColor(200, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(40, 20), QPointF(24, 44));
  drawPlug(painter, QPointF(32, 12), QColor(40, 110, 200));
  drawPlug(painter, QPointF(32, 52), QColor(150, 150, 160));
  return image;
}

}  // namespace

bool drawDialogPictures(const QDir& data) {
  const QString folder = data.filePath(QStringLiteral("Data/VirtualPort"));
  QDir().mkpath(folder);
  return portPair().save(folder + QStringLiteral("/PortPair.png"), "PNG");
}

}  // namespace korvian::pictures
