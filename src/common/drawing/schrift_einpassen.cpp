/*
 * Tries sizes from the largest down, measuring the wrapped text at each, and returns the first
 * that fits.
 */
#include "common/drawing/schrift_einpassen.h"

#include <QFontMetrics>
#include <QRect>

namespace korvian {

QFont schriftFuerPlatz(QFont schrift, double groesste, double kleinste, const QString& text, const QSize& platz) {
  constexpr double kSchritt = 0.5;
  for (double punkte = groesste; punkte > kleinste; punkte -= kSchritt) {
    schrift.setPointSizeF(punkte);
    // Wrapping does not split a long word, so the measured width can still exceed the box.
    const QRect braucht = QFontMetrics(schrift).boundingRect(QRect(QPoint(), platz), Qt::TextWordWrap, text);
    if (braucht.width() <= platz.width() && braucht.height() <= platz.height()) return schrift;
  }
  schrift.setPointSizeF(kleinste);
  return schrift;
}

}  // namespace korvian
