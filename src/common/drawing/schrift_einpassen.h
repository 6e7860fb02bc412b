#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace korvian {

// The font in which `text`, broken at its spaces, fits into `platz`: `schrift` at `groesste`
// points, or smaller in steps of half a point down to `kleinste` (which is returned when even
// that does not fit).
QFont schriftFuerPlatz(QFont schrift, double groesste, double kleinste, const QString& text, const QSize& platz);

}  // namespace korvian
