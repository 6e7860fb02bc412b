/*
 * Paints the last picture handed over unscaled from the top left corner and signals each resize,
 * leaving the dark background where no picture covers it.
 */
#include "main/mapwindow/karten_feld.h"

#include <QPainter>

namespace korvian {

KartenFeld::KartenFeld(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
  setPalette(p);
}

void KartenFeld::zeige(const QImage& bild) {
  bild_ = bild;
  update();
}

void KartenFeld::paintEvent(QPaintEvent*) {
  if (bild_.isNull()) return;
  QPainter maler(this);
  maler.drawImage(0, 0, bild_);
}

void KartenFeld::resizeEvent(QResizeEvent*) { emit groesseGeaendert(); }

}  // namespace korvian
