// cGraphics: the table of named paths.
#include "common/drawing/colour.h"
#include "common/drawing/font.h"
#include "common/drawing/graphics.h"
#include "common/drawing/text_layout.h"

#include <QPainterPathStroker>

namespace korvian {
namespace {

// Text outlines are built at this pixel size and scaled to the font's em size.
constexpr int kOutlinePixels = 256;

// Each use of the table goes through this key, so "road" and "ROAD" are one entry.
QString keyOf(const QString& name) { return name.toLower(); }

}  // namespace

// The pointer leads into paths_ itself, so a change made through it changes the stored path. Do
// not keep it over an insert or a removal.
GdiPath* cGraphics::findPath(const QString& name) {
  const auto it = paths_.find(keyOf(name));
  return it == paths_.end() ? nullptr : &it.value();
}

qint32 cGraphics::PathCreate(const QString& Path) {
  // Inserting under a used key would replace the stored path, so the name is checked first.
  if (PathExist(Path)) {
    return CheckStatus(GdiInvalidParameter);
  }
  paths_.insert(keyOf(Path), GdiPath());
  return CheckStatus(GdiOk);
}

qint32 cGraphics::PathCreate2(const QString& Path, std::span<const PointF> pt,
                              std::span<const quint8> ptTypes, qint32 Count) {
  // A negative Count must be caught before the cast turns it into a huge size, and first() may not
  // be asked for more elements than a span holds.
  if (Count < 0 || static_cast<size_t>(Count) > pt.size() ||
      static_cast<size_t>(Count) > ptTypes.size()) {
    return CheckStatus(GdiInvalidParameter);
  }
  auto path = GdiPath::fromData(pt.first(static_cast<size_t>(Count)),
                                ptTypes.first(static_cast<size_t>(Count)));
  if (!path || PathExist(Path)) {
    return CheckStatus(GdiInvalidParameter);
  }
  paths_.insert(keyOf(Path), std::move(*path));
  return CheckStatus(GdiOk);
}

bool cGraphics::PathExist(const QString& Path) const { return paths_.contains(keyOf(Path)); }

qint32 cGraphics::PathAddPath(const QString& Path, const QString& addpath, qint32 Connect) {
  const GdiPath* added = findPath(addpath);
  GdiPath* path = findPath(Path);
  if (added == nullptr || path == nullptr) {
    return CheckStatus(GdiInvalidParameter);
  }
  path->addPath(GdiPath(*added), Connect != 0);  // a copy: a path may be added to itself
  return CheckStatus(GdiOk);
}

qint32 cGraphics::PathAddLines(const QString& Path, std::span<const PointF> pt, qint32 Count,
                               bool CloseFig) {
  // At least one point is needed because first() is read below. Checking before PathCreate keeps
  // bad input from leaving an empty path in the table.
  const auto points = pointsOrFail(pt, Count, 1);
  if (!points) {
    return CurErr();
  }
  if (!PathExist(Path)) {
    PathCreate(Path);
  }
  GdiPath& path = *findPath(Path);
  // Points that begin where the path ends continue its figure; others start a new one, so that no
  // line joins them. After (10, 0), a first point of (10, 0) continues and (20, 20) does not.
  if (path.lastPoint() != points->first()) {
    path.startFigure();
  }
  path.addLines(*points);
  if (CloseFig) {
    path.closeFigure();
  }
  return CheckStatus(GdiOk);
}

qint32 cGraphics::PathAddString(const QString& Path, const QString& sText, const cFont& oFont,
                                qint32 Center, qint32 Heightcenter, qint32 lLeft, qint32 lTop,
                                qint32 lWidth, qint32 lHeight) {
  if (sText.isEmpty()) {
    return 0;
  }
  if (oFont.handle() == 0) {
    return RecordFontProblem(GdiInvalidParameter);
  }
  if (!PathExist(Path)) {
    PathCreate(Path);
  }
  // The font size is the em size in drawing units here.
  const qreal scale = oFont.Size() / kOutlinePixels;
  // With a size of 40 the scale is 40 / 256 = 0.15625, so a box 200 wide becomes 1280 wide for the
  // layout and shrinks back to 200 in the final transform.
  QFont font = oFont.fontAt(kOutlinePixels, 96);
  font.setPixelSize(kOutlinePixels);
  const TextAlign align = Center == 1 ? TextAlign::Far
                          : Center == 2 ? TextAlign::Center
                                        : TextAlign::Near;
  // With Center 0 the text is placed from the point (lLeft, lTop): the box has no size, and lWidth
  // and lHeight are not used.
  const bool pointLayout = Center == 0;
  const QRectF layout(0, 0, pointLayout ? 0 : lWidth / scale, pointLayout ? 0 : lHeight / scale);
  const LaidText laid = layoutText(sText, font, nullptr, layout, align,
                                   Heightcenter == 1 ? TextAlign::Center : TextAlign::Near);
  QPainterPath outline;
  for (const LaidLine& line : laid.lines) {
    outline.addText(line.baseline, font, line.text);
  }
  // QTransform applies the scale first and the move second, so lLeft and lTop are not scaled.
  const QTransform place = QTransform::fromTranslate(lLeft, lTop).scale(scale, scale);
  GdiPath& path = *findPath(Path);
  path.addOutline(place.map(outline));
  path.startFigure();
  return CheckStatus(GdiOk);
}

qint32 cGraphics::PathDraw(const QString& Path, qint32 lColor, qint32 FColor, float Width,
                           quint8 FillOut, quint8 Caps, bool ARGB) {
  const GdiPath* path = findPath(Path);
  if (path == nullptr) {
    return 0;
  }
  const QPainterPath shape = path->toPainterPath();
  qint32 status = GdiOk;
  // 0 draws only the outline, 1 the outline and then the fill over it, 2 and above only the fill.
  if (FillOut <= 1) {
    status = strokeOrFail(shape, colourOf(lColor, ARGB), Width, Caps, Caps);
  }
  if (FillOut >= 1) {
    status = fillOrFail(shape, colourOf(FColor, ARGB));
  }
  return status;
}

qint32 cGraphics::PathDrawMuster(const QString& Path, qint32 lColor, qint32 bColor, float Width,
                                 qint32 Muster, quint8 Caps, bool ARGB) {
  const GdiPath* path = findPath(Path);
  if (path == nullptr) {
    return 0;
  }
  const auto brush = hatchBrushOrFail(Muster, lColor, bColor, ARGB);
  return brush ? strokeOrFail(path->toPainterPath(), *brush, Width, Caps, Caps) : CurErr();
}

void cGraphics::PathClear(const QString& Path) {
  if (Path.isEmpty()) {
    paths_.clear();
  } else {
    paths_.remove(keyOf(Path));
  }
}

bool cGraphics::PathPtAtPath(const QString& Path, float X, float Y, float Width) {
  const GdiPath* path = findPath(Path);
  if (path == nullptr) {
    return false;
  }
  // X and Y are compared with the path as the painter's transform places it; without a painter the
  // path stays where it is.
  const QTransform world = painter_ ? painter_->worldTransform() : QTransform();
  QPainterPath area = path->toPainterPath();
  // A positive Width tests the band of the outline, half the width on each side, and no longer the
  // inside. Width 6 on a line at y = 10 reaches from 7 to 13.
  if (Width > 0) {
    QPainterPathStroker pen;
    pen.setWidth(Width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    area = pen.createStroke(area);
  }
  return world.map(area).contains(QPointF(X, Y));
}

qint32 cGraphics::PathGetcPath(const QString& Path, std::vector<PointF>& pt, qint32 Count) {
  const GdiPath* path = findPath(Path);
  if (path == nullptr) {
    return 0;
  }
  if (Count != -1) {
    pt = path->points();
  }
  // This is the highest index, not the count: three points give 2. A path without points gives -1.
  return static_cast<qint32>(path->points().size()) - 1;
}

qint32 cGraphics::PathGetData(const QString& Path, std::vector<PointF>& pt,
                              std::vector<quint8>& ptTypes) {
  const GdiPath* path = findPath(Path);
  if (path == nullptr) {
    return 0;
  }
  pt = path->points();
  ptTypes = path->types();
  // The spare element has type 0, the same value as a start point, so callers must go by the
  // returned count, which leaves it out.
  pt.emplace_back();
  ptTypes.push_back(0);
  return static_cast<qint32>(path->points().size());
}

}  // namespace korvian
