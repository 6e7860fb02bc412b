#pragma once

#include <QPainterPath>
#include <QPolygonF>

namespace korvian {

// The cardinal spline through the points (tension 0: straight segments, 0.5: the usual soft
// curve), as cubic Bezier segments; the end points use themselves as outer neighbours.
QPainterPath cardinalSpline(const QPolygonF& points, qreal tension);

}  // namespace korvian
