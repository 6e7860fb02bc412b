#pragma once

#include "common/drawing/font.h"
#include "common/drawing/graphics.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace korvian {

// The size of texts in a box's font, in twips.
class Textmass {
 public:
  explicit Textmass(const QFont& schrift) : schrift_(schrift) {}

  // The box font's size in points.
  double schriftgroesse() const { return schrift_.pointSizeF(); }
  // The font `punkte` points larger (smaller when negative), in bold with `fett`.
  QFont schriftMit(bool fett, double punkte) const;
  double breite(const QString& inhalt, bool fett = false, double punkte = 0) const;
  double hoehe(bool fett = false, double punkte = 0) const;

 private:
  QFont schrift_;
};

// Drawing on an instrument box as the window draws on it: lengths in twips, colours as Windows
// colour values, through the drawing classes onto an image of the box's size in pixels.
class Bildkasten {
 public:
  // An image of `breite` x `hoehe` twips, cleared to `hintergrund`, or `bild` stretched over it.
  Bildkasten(double breite, double hoehe, const QFont& schrift, qint32 hintergrund, const QImage& bild = {});
  ~Bildkasten();
  Bildkasten(const Bildkasten&) = delete;
  Bildkasten& operator=(const Bildkasten&) = delete;

  double breite() const { return breite_; }
  double hoehe() const { return hoehe_; }
  // The box font's size in points.
  double schriftgroesse() const { return mass_.schriftgroesse(); }

  void linie(double x1, double y1, double x2, double y2, qint32 farbe, double breite);
  void scheibe(double x, double y, double radius, qint32 farbe);
  void kreis(double x, double y, double radius, qint32 farbe);
  void flaeche(double links, double oben, double rechts, double unten, qint32 farbe);
  // Text with its top-left corner at (x, y); `punkte` changes the size, `fett` the weight.
  void text(const QString& inhalt, double x, double y, qint32 farbe, bool fett = false, double punkte = 0);
  // The same text with an edge of one pixel in `rand` around its strokes, so that it reads over
  // whatever lies under it.
  void textMitRand(const QString& inhalt, double x, double y, qint32 farbe, qint32 rand, double punkte = 0);
  double textBreite(const QString& inhalt, bool fett = false, double punkte = 0) const {
    return mass_.breite(inhalt, fett, punkte);
  }
  double textHoehe(bool fett = false, double punkte = 0) const { return mass_.hoehe(fett, punkte); }

  // The finished image (the drawing ends).
  QImage bild();

 private:
  // Writes the text in `schrift` with its top-left corner `dx`, `dy` pixels from (x, y).
  void textZeichnen(const QString& inhalt, const cFont& schrift, double x, double y, int dx, int dy, qint32 farbe,
                    double breite, double hoehe);

  double breite_;
  double hoehe_;
  Textmass mass_;
  QImage bild_;
  QPainter painter_;
  cGraphics graphics_;
};

}  // namespace korvian
