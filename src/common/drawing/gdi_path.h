#pragma once

#include "common/drawing/gdi_types.h"

#include <QPainterPath>
#include <QPolygonF>

#include <optional>
#include <span>
#include <vector>

namespace korvian {

// Point types of a path: the low three bits say start (0), line (1) or Bezier (3); 0x20 marks a
// point, 0x80 closes the figure at this point.
enum PathPointType : quint8 {
  PathPointTypeStart = 0,
  PathPointTypeLine = 1,
  PathPointTypeBezier = 3,
  PathPointTypeMask = 0x07,
  PathPointTypePathMarker = 0x20,
  PathPointTypeCloseSubpath = 0x80,
};

// A path as points with point types, filled in alternate mode.
class GdiPath {
 public:
  // A path from points and their types; nothing when the types do not form figures.
  static std::optional<GdiPath> fromData(std::span<const PointF> points,
                                         std::span<const quint8> types);

  // Appends connected lines; the first point joins the open figure unless a new one is started
  // (a first point equal to the figure's last point is not repeated).
  void addLines(const QPolygonF& points);
  // Appends the closed outlines of another shape (text outlines) as figures of their own.
  void addOutline(const QPainterPath& outline);
  // Appends another path; `connect` joins its first figure to this path's open figure.
  void addPath(const GdiPath& other, bool connect);
  void startFigure() { newFigure_ = true; }
  void closeFigure();

  std::optional<QPointF> lastPoint() const;
  const std::vector<PointF>& points() const { return points_; }
  const std::vector<quint8>& types() const { return types_; }

  QPainterPath toPainterPath() const;

 private:
  void append(QPointF point, quint8 type);

  std::vector<PointF> points_;
  std::vector<quint8> types_;
  bool newFigure_ = true;
};

}  // namespace korvian
