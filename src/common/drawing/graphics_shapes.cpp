// cGraphics: lines, curves, circles, polygons, boxes and images.
#include "common/drawing/cardinal_spline.h"
#include "common/drawing/colour.h"
#include "common/drawing/graphics.h"
#include "common/drawing/hatch_styles.h"
#include "common/drawing/line_caps.h"

#include <cmath>

namespace korvian {
namespace {

constexpr qreal kCurveTension = 1.0;

// addPolygon leaves the line open, so no segment leads from the last point back to the first.
QPainterPath polylinePath(const QPolygonF& points) {
  QPainterPath path;
  path.addPolygon(points);
  return path;
}

}  // namespace

// An empty result means that the failure has already gone to CheckStatus, so callers just return
// CurErr(). Success sets no status; the drawing call that follows reports it.
std::optional<QPolygonF> cGraphics::pointsOrFail(std::span<const PointF> pt, qint32 Count,
                                                 qint32 minimum) {
  // minimum must not be negative, as it also keeps a negative Count from reaching the cast. Count
  // may be smaller than the span: 2 of 5 points pass, 6 of 5 do not.
  if (Count < minimum || static_cast<size_t>(Count) > pt.size()) {
    CheckStatus(GdiInvalidParameter);
    return std::nullopt;
  }
  QPolygonF polygon;
  polygon.reserve(Count);
  for (const PointF& point : pt.first(static_cast<size_t>(Count))) {
    polygon.append(QPointF(point.X, point.Y));
  }
  return polygon;
}

qint32 cGraphics::strokeOrFail(const QPainterPath& path, const QBrush& brush, float width,
                               qint32 startCap, qint32 endCap) {
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  strokeWithCaps(*painter, path, brush, width, startCap, endCap);
  return CheckStatus(GdiOk);
}

std::optional<QBrush> cGraphics::hatchBrushOrFail(qint32 Muster, qint32 lColor, qint32 bColor,
                                                  bool ARGB) {
  // The pattern is made for the painter's current transform, or for the identity without a
  // painter, so a brush should not be kept over a change of the transform.
  const QTransform world = painter_ ? painter_->worldTransform() : QTransform();
  auto brush = hatchBrush(Muster, colourOf(lColor, ARGB), colourOf(bColor, ARGB), world);
  if (!brush) {
    CheckStatus(GdiInvalidParameter);
  }
  return brush;
}

qint32 cGraphics::fillOrFail(const QPainterPath& shape, const QBrush& brush) {
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  painter->fillPath(shape, brush);
  return CheckStatus(GdiOk);
}

qint32 cGraphics::fillPolygon(const QPolygonF& polygon, const QBrush& brush) {
  QPainterPath path;
  // With the odd-even rule, areas enclosed twice stay empty: a five-pointed star drawn in one line
  // keeps a hole in its middle.
  path.setFillRule(Qt::OddEvenFill);
  path.addPolygon(polygon);
  path.closeSubpath();
  return fillOrFail(path, brush);
}

qint32 cGraphics::DrawLineI(qint32 lColor, qint32 Width, qint32 X, qint32 Y, qint32 x2,
                            qint32 y2, bool ARGBColor) {
  // Flat caps end the stroke at the two end points, with no extra length.
  return strokeOrFail(polylinePath({QPointF(X, Y), QPointF(x2, y2)}), colourOf(lColor, ARGBColor),
                      static_cast<float>(Width), LineCapFlat, LineCapFlat);
}

void cGraphics::DrawLineCaps(qint32 lColor, qint32 Stpen, qint32 EndPen, float Width, qint32 X,
                             qint32 Y, qint32 x2, qint32 y2, bool ARGB) {
  // Nothing is returned, so a caller learns of a failure only through the recorded status.
  strokeOrFail(polylinePath({QPointF(X, Y), QPointF(x2, y2)}), colourOf(lColor, ARGB), Width,
               Stpen, EndPen);
}

qint32 cGraphics::DrawLines(qint32 lColor, float Width, std::span<const PointF> pt, qint32 Count,
                            qint32 Caps, bool ARGB) {
  const auto points = pointsOrFail(pt, Count, 2);
  if (!points) {
    return CurErr();
  }
  return strokeOrFail(polylinePath(*points), colourOf(lColor, ARGB), Width, Caps, Caps);
}

qint32 cGraphics::DrawCurves(qint32 lColor, float Width, std::span<const PointF> pt,
                             qint32 Count, qint32 Caps, bool ARGB) {
  const auto points = pointsOrFail(pt, Count, 2);
  if (!points) {
    return CurErr();
  }
  // A cardinal spline runs through the given points, so the curve touches each of them instead of
  // only being drawn towards them.
  return strokeOrFail(cardinalSpline(*points, kCurveTension), colourOf(lColor, ARGB), Width, Caps,
                      Caps);
}

qint32 cGraphics::DrawMusterLines(qint32 lColor, qint32 bColor, float Width, qint32 Muster,
                                  std::span<const PointF> pt, qint32 Count, qint32 Caps,
                                  bool ARGB) {
  // Both checks run before either result is tested. This works because pointsOrFail sets no status
  // on success: a GdiOk from it would hide a failed brush from CurErr().
  const auto brush = hatchBrushOrFail(Muster, lColor, bColor, ARGB);
  const auto points = pointsOrFail(pt, Count, 2);
  if (!brush || !points) {
    return CurErr();
  }
  return strokeOrFail(polylinePath(*points), *brush, Width, Caps, Caps);
}

qint32 cGraphics::DrawPolygon(qint32 lColor, float Width, std::span<const PointF> pt,
                              qint32 Count, bool ARGB) {
  // The polygon is filled with lColor and gets no outline, so a width has no effect.
  Q_UNUSED(Width);
  const auto points = pointsOrFail(pt, Count, 2);
  return points ? fillPolygon(*points, colourOf(lColor, ARGB)) : CurErr();
}

qint32 cGraphics::DrawTexturePolygon(qint32 lColor, qint32 bColor, float Width,
                                     ImageHandle lBmpHandle, std::span<const PointF> pt,
                                     qint32 Count, qint32 Caps, bool ARGB) {
  Q_UNUSED(lColor);
  Q_UNUSED(bColor);
  Q_UNUSED(Width);
  Q_UNUSED(Caps);
  Q_UNUSED(ARGB);
  const auto texture = findImage(lBmpHandle);
  if (!texture) {
    return CheckStatus(GdiInvalidParameter);
  }
  const auto points = pointsOrFail(pt, Count, 2);
  // The image repeats as a pattern over the polygon. Its tiles are laid out from the origin of the
  // coordinates, not from a corner of the polygon, so a polygon at another place shows another
  // part of the image.
  return points ? fillPolygon(*points, QBrush(texture->image)) : CurErr();
}

qint32 cGraphics::DrawSolidCircle(float X, float Y, float Radius, qint32 lColor) {
  QPainterPath circle;
  // Radius is used as the full width of the circle, centred on X and Y. Position and size are
  // rounded separately to whole units: X 10 and Radius 8 give a left edge of 6 and a right edge of
  // 14.
  circle.addEllipse(QRectF(std::nearbyint(X - Radius / 2), std::nearbyint(Y - Radius / 2),
                           std::nearbyint(Radius), std::nearbyint(Radius)));
  // The return value is 0 either way; a failure can be seen only through CurErr().
  fillOrFail(circle, colourOf(lColor, false));
  return 0;
}

qint32 cGraphics::DrawCircle(float X, float Y, float Width, float Radius, qint32 lColor,
                             bool ARGB) {
  QPainterPath circle;
  // Radius is the full width here too, but without rounding. The stroke lies half outside: X 10,
  // Radius 8 and Width 2 reach from 5 to 15.
  circle.addEllipse(QRectF(X - Radius / 2, Y - Radius / 2, Radius, Radius));
  strokeOrFail(circle, colourOf(lColor, ARGB), Width, LineCapFlat, LineCapFlat);
  return 0;
}

qint32 cGraphics::DrawBox(qint32 lColor, qint32 lLeft, qint32 lTop, qint32 lWidth,
                          qint32 lHeight, bool ARGB) {
  // As with the circles, the result is 0 even without a painter, so callers must ask CurErr().
  if (QPainter* painter = painterOrFail()) {
    painter->fillRect(QRectF(lLeft, lTop, lWidth, lHeight), colourOf(lColor, ARGB));
    CheckStatus(GdiOk);
  }
  return 0;
}

qint32 cGraphics::drawImagePart(const QImage& image, const QRectF& target, const QRectF& source) {
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  // If the two rectangles differ in size, the painter scales the source part to fill the target.
  painter->drawImage(target, image, source);
  return CheckStatus(GdiOk);
}

qint32 cGraphics::DrawImageI(ImageHandle lBmpHandle, qint32 X, qint32 Y) {
  const auto image = findImage(lBmpHandle);
  if (!image) {
    return CheckStatus(GdiInvalidParameter);
  }
  const QRectF whole = image->image.rect();
  // The target has the image's own size, so nothing is scaled: a 16 by 16 image at (5, 7) ends at
  // (21, 23).
  return drawImagePart(image->image, whole.translated(X, Y), whole);
}

qint32 cGraphics::DrawImageRectI(ImageHandle lBmpHandle, qint32 X, qint32 Y, qint32 lWidth,
                                 qint32 lHeight) {
  const auto image = findImage(lBmpHandle);
  if (!image) {
    return CheckStatus(GdiInvalidParameter);
  }
  // The whole image is stretched or shrunk to the given size, without keeping its proportions.
  return drawImagePart(image->image, QRectF(X, Y, lWidth, lHeight), image->image.rect());
}

qint32 cGraphics::DrawImageRectRectI(ImageHandle lBmpHandle, qint32 dstx, qint32 dsty,
                                     qint32 lDstWidth, qint32 lDstHeight, qint32 SrcX,
                                     qint32 SrcY, qint32 lSrcWidth, qint32 lSrcHeight) {
  // Default attributes send the plain call the same way, so the cropping is done in one place.
  return DrawImageRectRectIAttr(lBmpHandle, dstx, dsty, lDstWidth, lDstHeight, SrcX, SrcY,
                                lSrcWidth, lSrcHeight, ImageAttributes{});
}

qint32 cGraphics::DrawImageRectRectIAttr(ImageHandle lBmpHandle, qint32 dstx, qint32 dsty,
                                         qint32 lDstWidth, qint32 lDstHeight, qint32 SrcX,
                                         qint32 SrcY, qint32 lSrcWidth, qint32 lSrcHeight,
                                         const ImageAttributes& lAttribute) {
  const auto image = findImage(lBmpHandle);
  if (!image) {
    return CheckStatus(GdiInvalidParameter);
  }
  const QRect source(SrcX, SrcY, lSrcWidth, lSrcHeight);
  // The part is cut out first, so the attributes work on its pixels alone and the source rectangle
  // starts at (0, 0), not at (SrcX, SrcY). copy() keeps the requested size even where the
  // rectangle reaches past the image, so the sizes still match.
  return drawImagePart(lAttribute.applyTo(image->image.copy(source)),
                       QRectF(dstx, dsty, lDstWidth, lDstHeight), QRectF(0, 0, lSrcWidth, lSrcHeight));
}

qint32 cGraphics::CacheBitmapforOutput(ImageHandle lBmpHandle) {
  // A painter is required although nothing is drawn yet. Each failure here leaves the image cached
  // before in place.
  if (painterOrFail() == nullptr) {
    return CurErr();
  }
  const auto image = findImage(lBmpHandle);
  if (!image) {
    return CheckStatus(GdiInvalidParameter);
  }
  // The cache holds its own converted image, so later changes to the source do not reach it.
  // Premultiplied ARGB is a format that Qt's raster painting handles fast.
  cached_ = image->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return CheckStatus(GdiOk);
}

qint32 cGraphics::DrawCachedImage(qint32 X, qint32 Y) {
  // A null image means that nothing is cached, so CacheBitmapforOutput has to succeed first.
  if (cached_.isNull()) {
    return CheckStatus(GdiInvalidParameter);
  }
  const QRectF whole = cached_.rect();
  return drawImagePart(cached_, whole.translated(X, Y), whole);
}

}  // namespace korvian
