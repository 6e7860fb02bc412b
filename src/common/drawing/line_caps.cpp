/*
 * Strokes paths whose two ends may carry different caps, which a single QPen cannot do because it
 * has one cap style for both. When both ends share a cap that Qt knows, the pen draws it.
 * Otherwise strokeWithCaps strokes with flat ends and then fills a separate shape at each end of
 * the open figures, turned by the direction in which the line leaves there.
 */
#include "common/drawing/line_caps.h"

#include "common/drawing/gdi_types.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <optional>

namespace korvian {
namespace {

constexpr qint32 kNoAnchor = 16;
constexpr qint32 kSquareAnchor = 17;
constexpr qint32 kRoundAnchor = 18;
constexpr qint32 kDiamondAnchor = 19;

// Nothing for a cap the pen cannot draw; such a cap has to come from capShape.
std::optional<Qt::PenCapStyle> qtCapOf(qint32 cap) {
  switch (cap) {
    case LineCapFlat:
    case kNoAnchor:
      return Qt::FlatCap;
    case LineCapSquare:
      return Qt::SquareCap;
    case LineCapRound:
      return Qt::RoundCap;
    default:
      return std::nullopt;
  }
}

bool isKnownCap(qint32 cap) {
  return qtCapOf(cap) || cap == LineCapTriangle || cap == kSquareAnchor || cap == kRoundAnchor ||
         cap == kDiamondAnchor || cap == LineCapArrowAnchor;
}

// The filled shape of a cap at `end`, with `outward` the unit direction leaving the line there.
QPainterPath capShape(qint32 cap, QPointF end, QPointF outward, qreal width) {
  // The normal is `outward` turned by a quarter. For a line ending at (10, 0) with outward (1, 0)
  // and width 4, the square cap gets the corners (10, 2), (12, 2), (12, -2) and (10, -2).
  const QPointF normal(-outward.y(), outward.x());
  const qreal half = width / 2;
  const qreal anchor = std::max(width, 2.0);  // anchors stay visible on hairlines
  QPainterPath shape;
  switch (cap) {
    case LineCapSquare:
      shape.addPolygon(QPolygonF{end + normal * half, end + normal * half + outward * half,
                                 end - normal * half + outward * half, end - normal * half});
      break;
    case LineCapRound:
      shape.addEllipse(end, half, half);
      break;
    case LineCapTriangle:
      shape.addPolygon(QPolygonF{end + normal * half, end + outward * half, end - normal * half});
      break;
    case kSquareAnchor:
      shape.addPolygon(QPolygonF{end + (normal + outward) * anchor, end + (outward - normal) * anchor,
                                 end - (normal + outward) * anchor, end + (normal - outward) * anchor});
      break;
    case kRoundAnchor:
      shape.addEllipse(end, anchor, anchor);
      break;
    case kDiamondAnchor:
      shape.addPolygon(QPolygonF{end + outward * anchor, end + normal * anchor,
                                 end - outward * anchor, end - normal * anchor});
      break;
    case LineCapArrowAnchor: {
      // Makes the triangle equilateral: it is 2 * anchor high, so half its side is 2 * anchor /
      // sqrt(3). Anchor 3 gives height 6 and a half side of about 3.46.
      const qreal halfBase = anchor * 2 / std::sqrt(3.0);
      const QPointF base = end - outward * anchor;
      shape.addPolygon(QPolygonF{end + outward * anchor, base + normal * halfBase,
                                 base - normal * halfBase});
      break;
    }
    // Flat and no-anchor ends leave the path empty, so filling it adds nothing.
    default:
      break;
  }
  shape.closeSubpath();
  return shape;
}

QPointF unit(QPointF from, QPointF to) {
  const QLineF line(from, to);
  return line.length() > 0 ? (to - from) / line.length() : QPointF();
}

// Direction leaving the figure at its first point (the first distinct neighbour decides).
std::optional<QPointF> outwardAtStart(const QPolygonF& figure) {
  // Repeated points have no direction and are skipped: (0, 0), (0, 0), (10, 0) gives (-1, 0).
  for (qsizetype i = 1; i < figure.size(); ++i) {
    if (figure[i] != figure[0]) {
      return unit(figure[i], figure[0]);
    }
  }
  return std::nullopt;
}

}  // namespace

void strokeWithCaps(QPainter& painter, const QPainterPath& path, const QBrush& brush,
                    qreal width, qint32 startCap, qint32 endCap) {
  if (!isKnownCap(startCap)) startCap = LineCapFlat;
  if (!isKnownCap(endCap)) endCap = LineCapFlat;
  const auto qtStart = qtCapOf(startCap);
  const bool sameQtCap = qtStart && startCap == endCap;
  QPen pen(brush, width, Qt::SolidLine, sameQtCap ? *qtStart : Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  painter.strokePath(path, pen);
  if (sameQtCap || (startCap == LineCapFlat && endCap == LineCapFlat)) {
    return;
  }
  for (const QPolygonF& figure : path.toSubpathPolygons()) {
    if (figure.size() < 2 || figure.isClosed()) {
      continue;
    }
    if (const auto out = outwardAtStart(figure)) {
      painter.fillPath(capShape(startCap, figure.first(), *out, width), brush);
    }
    // With the points reversed the figure's end comes first, so the same helper finds its outward
    // direction.
    QPolygonF reversed(figure.rbegin(), figure.rend());
    if (const auto out = outwardAtStart(reversed)) {
      painter.fillPath(capShape(endCap, reversed.first(), *out, width), brush);
    }
  }
}

}  // namespace korvian
