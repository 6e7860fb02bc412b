#pragma once

#include <QColor>
#include <QLineF>

class QPainter;

namespace korvian {

// Draws a straight line with round caps in an opaque colour as a line with flat ends and two
// discs stamped from pictures kept per colour, width and sub-pixel place: the stroker would
// flatten the caps' curves for every line anew. False (nothing drawn) when the fast form does not
// apply: a translucent colour, a zero-length line, or a painter that rotates, scales or does not
// smooth its edges.
bool drawRoundCappedLine(QPainter& painter, const QLineF& line, const QColor& colour, qreal width);

}  // namespace korvian
