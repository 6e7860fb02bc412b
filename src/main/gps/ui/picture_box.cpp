/*
 * Draws lines, circles, boxes and text given in twips onto an image measured in pixels. The
 * constructor opens a painter on the image and attaches the drawing classes to it, and the drawing
 * calls go through them until bild() or the destructor detaches both. Text is measured by Textmass
 * in the same font that draws it.
 */
#include "main/gps/ui/picture_box.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace korvian {
namespace {

// At 1440 twips and 96 pixels to the inch, one pixel is 15 twips.
constexpr double kTwipsProPixel = 15;

// Rounds to the nearest pixel: 22 twips give 1 and 23 give 2.
qint32 px(double twips) { return static_cast<qint32>(std::lround(twips / kTwipsProPixel)); }

}  // namespace

// painter_ opens on bild_, so bild_ must stay declared before it. At least one pixel each way
// keeps the image from being null, which could not be painted on.
Bildkasten::Bildkasten(double breite, double hoehe, const QFont& schrift, qint32 hintergrund, const QImage& bild)
    : breite_(breite),
      hoehe_(hoehe),
      mass_(schrift),
      bild_(std::max(1, px(breite)), std::max(1, px(hoehe)), QImage::Format_ARGB32_Premultiplied),
      painter_(&bild_) {
  // A new QImage holds undefined pixels until it is filled.
  bild_.fill(Qt::transparent);
  graphics_.CreateFromHdc(&painter_);
  graphics_.DrawBox(hintergrund, 0, 0, bild_.width(), bild_.height());
  if (!bild.isNull()) painter_.drawImage(bild_.rect(), bild);
  graphics_.SetQuality(7);
}

Bildkasten::~Bildkasten() {
  graphics_.Dispose();
  if (painter_.isActive()) painter_.end();
}

// The ends are in twips, but breite is in pixels and at least 1.
void Bildkasten::linie(double x1, double y1, double x2, double y2, qint32 farbe, double breite) {
  const PointF punkte[] = {{static_cast<float>(x1 / kTwipsProPixel), static_cast<float>(y1 / kTwipsProPixel)},
                           {static_cast<float>(x2 / kTwipsProPixel), static_cast<float>(y2 / kTwipsProPixel)}};
  graphics_.DrawLines(farbe, static_cast<float>(std::max(1.0, breite)), punkte, 2);
}

// The drawing class takes a diameter in pixels: a radius of 150 twips becomes 20.
void Bildkasten::scheibe(double x, double y, double radius, qint32 farbe) {
  if (radius <= 0) return;
  graphics_.DrawSolidCircle(static_cast<float>(x / kTwipsProPixel), static_cast<float>(y / kTwipsProPixel),
                            static_cast<float>(2 * radius / kTwipsProPixel), farbe);
}

void Bildkasten::kreis(double x, double y, double radius, qint32 farbe) {
  if (radius <= 0) return;
  graphics_.DrawCircle(static_cast<float>(x / kTwipsProPixel), static_cast<float>(y / kTwipsProPixel), 1,
                       static_cast<float>(2 * radius / kTwipsProPixel), farbe);
}

// Rounding the edges and not the size lets neighbours meet without a gap: 0 to 20 and 20 to 40
// twips become 0 to 1 and 1 to 3 pixels.
void Bildkasten::flaeche(double links, double oben, double rechts, double unten, qint32 farbe) {
  if (rechts <= links || unten <= oben) return;
  graphics_.DrawBox(farbe, px(links), px(oben), px(rechts) - px(links), px(unten) - px(oben));
}

QFont Textmass::schriftMit(bool fett, double punkte) const {
  QFont schrift = schrift_;
  schrift.setBold(fett || schrift_.bold());
  // Zero leaves the size untouched; a large reduction stops at 1 point, as Qt rejects sizes of
  // zero or less.
  if (punkte != 0) schrift.setPointSizeF(std::max(1.0, schrift_.pointSizeF() + punkte));
  return schrift;
}

double Textmass::breite(const QString& inhalt, bool fett, double punkte) const {
  return QFontMetricsF(schriftMit(fett, punkte)).horizontalAdvance(inhalt) * kTwipsProPixel;
}

double Textmass::hoehe(bool fett, double punkte) const {
  return QFontMetricsF(schriftMit(fett, punkte)).height() * kTwipsProPixel;
}

void Bildkasten::textZeichnen(const QString& inhalt, const cFont& schrift, double x, double y, int dx, int dy,
                              qint32 farbe, double breite, double hoehe) {
  graphics_.DrawString(inhalt, farbe, schrift, 0, 0, px(x) + dx, px(y) + dy, px(breite) + 4, px(hoehe) + 4);
}

void Bildkasten::text(const QString& inhalt, double x, double y, qint32 farbe, bool fett, double punkte) {
  cFont schrift;
  schrift.CreateFromHdc(mass_.schriftMit(fett, punkte));
  textZeichnen(inhalt, schrift, x, y, 0, 0, farbe, textBreite(inhalt, fett, punkte), textHoehe(fett, punkte));
  schrift.Dispose();
}

void Bildkasten::textMitRand(const QString& inhalt, double x, double y, qint32 farbe, qint32 rand, double punkte) {
  cFont schrift;
  schrift.CreateFromHdc(mass_.schriftMit(false, punkte));
  const double breite = textBreite(inhalt, false, punkte);
  const double hoehe = textHoehe(false, punkte);
  // The eight shifted copies come first, so that the text itself ends up on top of its edge.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dy != 0) textZeichnen(inhalt, schrift, x, y, dx, dy, rand, breite, hoehe);
    }
  }
  textZeichnen(inhalt, schrift, x, y, 0, 0, farbe, breite, hoehe);
  schrift.Dispose();
}

QImage Bildkasten::bild() {
  graphics_.Dispose();
  if (painter_.isActive()) painter_.end();
  return bild_;
}

}  // namespace korvian
