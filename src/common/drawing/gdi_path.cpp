/*
 * Stores figures as parallel arrays of points and type bytes, takes in outlines from QPainterPath
 * and converts the whole back to one. newFigure_ carries the state between calls: while it is
 * false, the last stored figure is open and addLines continues it; while it is true, addLines
 * begins a figure with its next point. fromData admits Bezier points only in threes, which lets
 * toPainterPath read them without checking again.
 */
#include "common/drawing/gdi_path.h"

namespace korvian {
namespace {

QPointF toQt(const PointF& point) { return {point.X, point.Y}; }

}  // namespace

std::optional<GdiPath> GdiPath::fromData(std::span<const PointF> points,
                                         std::span<const quint8> types) {
  if (points.size() != types.size()) {
    return std::nullopt;
  }
  const auto kindAt = [&](size_t i) { return types[i] & PathPointTypeMask; };
  bool figureOpen = false;
  for (size_t i = 0; i < types.size();) {
    size_t next = i + 1;
    if (kindAt(i) == PathPointTypeBezier) {
      next = i + 3;  // Bezier points come in threes
      // The size test comes first, so kindAt does not read past the end. For types 0, 3, 3, 3 the
      // curve begins at index 1 and next becomes 4, the full length.
      if (next > types.size() || kindAt(i + 1) != PathPointTypeBezier ||
          kindAt(i + 2) != PathPointTypeBezier) {
        return std::nullopt;
      }
    } else if (kindAt(i) != PathPointTypeStart && kindAt(i) != PathPointTypeLine) {
      return std::nullopt;
    }
    if (kindAt(i) != PathPointTypeStart && !figureOpen) {
      return std::nullopt;  // lines and curves continue a figure
    }
    // The close flag is read from the last point of the step, which for a curve is its third.
    figureOpen = !(types[next - 1] & PathPointTypeCloseSubpath);
    i = next;
  }
  GdiPath path;
  path.points_.assign(points.begin(), points.end());
  path.types_.assign(types.begin(), types.end());
  path.newFigure_ = !figureOpen;
  return path;
}

void GdiPath::append(QPointF point, quint8 type) {
  points_.push_back({static_cast<float>(point.x()), static_cast<float>(point.y())});
  types_.push_back(type);
}

void GdiPath::addLines(const QPolygonF& points) {
  for (const QPointF& point : points) {
    if (newFigure_) {
      append(point, PathPointTypeStart);
      // Every point is compared with the last stored one, so a new figure from (0,0), (5,0),
      // (5,0), (5,5) is stored as three points.
      newFigure_ = false;
    } else if (lastPoint() != point) {
      append(point, PathPointTypeLine);
    }
  }
}

void GdiPath::addOutline(const QPainterPath& outline) {
  // The outline's figures are closed; an open figure the path had before stays open.
  bool outlineFigureOpen = false;
  for (int i = 0; i < outline.elementCount(); ++i) {
    const QPainterPath::Element element = outline.elementAt(i);
    switch (element.type) {
      case QPainterPath::MoveToElement:
        if (outlineFigureOpen) {
          closeFigure();
        }
        append(element, PathPointTypeStart);
        newFigure_ = false;
        outlineFigureOpen = true;
        break;
      case QPainterPath::LineToElement:
        append(element, PathPointTypeLine);
        break;
      // QPainterPath lists a curve as one CurveToElement and two data elements, which gives the
      // three Bezier points in a row.
      case QPainterPath::CurveToElement:
      case QPainterPath::CurveToDataElement:
        append(element, PathPointTypeBezier);
        break;
    }
  }
  if (outlineFigureOpen) {
    closeFigure();
  }
}

void GdiPath::addPath(const GdiPath& other, bool connect) {
  if (other.points_.empty()) {
    return;
  }
  const size_t first = points_.size();
  points_.insert(points_.end(), other.points_.begin(), other.points_.end());
  types_.insert(types_.end(), other.types_.begin(), other.types_.end());
  if (connect && !newFigure_ && first > 0) {
    // Turns the start into a line but keeps its flag bits: types 0, 1 joined to an open 0, 1
    // become 0, 1, 1, 1.
    types_[first] = static_cast<quint8>((types_[first] & ~PathPointTypeMask) | PathPointTypeLine);
  }
  newFigure_ = other.newFigure_;
}

void GdiPath::closeFigure() {
  if (!types_.empty()) {
    types_.back() |= PathPointTypeCloseSubpath;
  }
  newFigure_ = true;
}

std::optional<QPointF> GdiPath::lastPoint() const {
  if (points_.empty()) {
    return std::nullopt;
  }
  return toQt(points_.back());
}

QPainterPath GdiPath::toPainterPath() const {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (size_t i = 0; i < points_.size(); ++i) {
    size_t closing = i;
    switch (types_[i] & PathPointTypeMask) {
      case PathPointTypeStart:
        path.moveTo(toQt(points_[i]));
        break;
      case PathPointTypeBezier:
        path.cubicTo(toQt(points_[i]), toQt(points_[i + 1]), toQt(points_[i + 2]));
        // With the loop's own step this moves on by three points; the close flag sits on the last
        // of them.
        i += 2;
        closing = i;
        break;
      default:
        path.lineTo(toQt(points_[i]));
        break;
    }
    if (types_[closing] & PathPointTypeCloseSubpath) {
      path.closeSubpath();
    }
  }
  return path;
}

}  // namespace korvian
