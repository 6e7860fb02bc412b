#pragma once

#include <QBrush>
#include <QPainterPath>

class QPainter;

namespace korvian {

// Strokes every figure of a path with a pen of the brush and width, mitred corners, and the
// given start and end caps (flat 0, square 1, round 2, triangle 3, no anchor 16, square anchor
// 17, round anchor 18, diamond anchor 19, arrow anchor 20; other numbers are flat). Closed
// figures get no caps. Anchor caps are filled shapes wider than the line, centred on its end;
// the arrow anchor points away from the line.
void strokeWithCaps(QPainter& painter, const QPainterPath& path, const QBrush& brush,
                    qreal width, qint32 startCap, qint32 endCap);

}  // namespace korvian
