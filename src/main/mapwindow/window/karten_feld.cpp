/*
 * Keeps the last picture and the last text and paints one of them. Both setters only store and
 * schedule a repaint, and paintEvent decides: a null picture, also one handed over later, brings
 * the text.
 */
#include "main/mapwindow/window/karten_feld.h"

#include <QPainter>

namespace korvian {

KartenFeld::KartenFeld(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
}

void KartenFeld::zeige(const QImage& bild) {
  bild_ = bild;
  update();
}

void KartenFeld::zeigeText(const QString& text) {
  text_ = text;
  update();
}

void KartenFeld::paintEvent(QPaintEvent*) {
  QPainter maler(this);
  if (bild_.isNull()) {
    maler.drawText(QRect(5, 5, width() - 10, height() - 10), Qt::AlignLeft | Qt::AlignTop, text_);
    return;
  }
  maler.drawImage(0, 0, bild_);
}

}  // namespace korvian
