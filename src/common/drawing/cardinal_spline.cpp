/*
 * Joins neighbouring points by cubic Bezier segments whose control points follow the chord between
 * the points on either side, which keeps the joins smooth.
 */
#include "common/drawing/cardinal_spline.h"

namespace korvian {

QPainterPath cardinalSpline(const QPolygonF& points, qreal tension) {
  QPainterPath path;
  if (points.isEmpty()) {
    return path;
  }
  path.moveTo(points.first());
  const qsizetype last = points.size() - 1;
  const qreal factor = tension / 3;
  for (qsizetype i = 0; i < last; ++i) {
    const QPointF before = points[std::max<qsizetype>(i - 1, 0)];
    const QPointF after = points[std::min(i + 2, last)];
    // For points 0, 6, 12 and tension 0.5, the first controls are 1 and 4.
    const QPointF control1 = points[i] + (points[i + 1] - before) * factor;
    const QPointF control2 = points[i + 1] - (after - points[i]) * factor;
    path.cubicTo(control1, control2, points[i + 1]);
  }
  return path;
}

}  // namespace korvian
