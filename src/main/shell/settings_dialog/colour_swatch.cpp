/*
 * Paints a framed box in the colour of its stored value and turns a left press into a signal,
 * leaving the choice of another colour to the listener.
 */
#include "main/shell/settings_dialog/colour_swatch.h"

#include "common/drawing/colour.h"

#include <QMouseEvent>

namespace korvian {

ColourSwatch::ColourSwatch(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Box);
  // Without this the Window colour set in the palette would not be painted.
  setAutoFillBackground(true);
  setFixedSize(48, 20);
  setCursor(Qt::PointingHandCursor);
  setColourValue(0);
}

void ColourSwatch::setColourValue(qint32 value) {
  value_ = value;
  QPalette swatch = palette();
  swatch.setColor(QPalette::Window, colourOf(value, false));
  setPalette(swatch);
}

void ColourSwatch::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  QFrame::mousePressEvent(event);
}

}  // namespace korvian
