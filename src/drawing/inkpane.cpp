/*
 * Keeps paths under numbers by turning each slot number into decimal text and calling the base
 * class's named-path methods with it. PathCreate raises upperBound_, which PathClear uses as the
 * end of its sweep; adding lines or text first creates a slot that is missing. Hatched polygons
 * are filled through the base class's helpers.
 */
#include "drawing/inkpane.h"

namespace korvian::inkpane {
namespace {

QString slotName(qint16 path) { return QString::number(path); }

}  // namespace

qint32 cGraphics::DrawMusterPolygon(qint32 lColor, qint32 bColor, float Width, qint32 Muster,
                                    std::span<const PointF> pt, qint32 Count, bool ARGB) {
  Q_UNUSED(Width);
  // Brush and points are both requested before the check; when either is missing, CurErr supplies
  // the result.
  const auto brush = hatchBrushOrFail(Muster, lColor, bColor, ARGB);
  const auto points = pointsOrFail(pt, Count, 1);
  if (!brush || !points) {
    return CurErr();
  }
  return fillPolygon(*points, *brush);
}

qint32 cGraphics::PathCreate(qint16 Path) {
  if (Path < 0) {
    return CheckStatus(GdiInvalidParameter);
  }
  // The qualified name is needed: a plain PathClear would mean this class's numbered version.
  korvian::cGraphics::PathClear(slotName(Path));
  upperBound_ = std::max(upperBound_, Path);
  return korvian::cGraphics::PathCreate(slotName(Path));
}

void cGraphics::createIfMissing(qint16 Path) {
  if (!PathExist(slotName(Path))) {
    PathCreate(Path);
  }
}

qint32 cGraphics::PathAddPath(qint16 Path, qint16 addpath, qint32 Connect) {
  return korvian::cGraphics::PathAddPath(slotName(Path), slotName(addpath), Connect);
}

qint32 cGraphics::PathAddLines(qint16 Path, std::span<const PointF> pt, qint32 Count,
                               bool CloseFig) {
  createIfMissing(Path);
  return korvian::cGraphics::PathAddLines(slotName(Path), pt, Count, CloseFig);
}

qint32 cGraphics::PathAddString(qint16 Path, const QString& sText, const cFont& oFont,
                                qint32 Center, qint32 Heightcenter, qint32 lLeft, qint32 lTop,
                                qint32 lWidth, qint32 lHeight) {
  // Empty text creates no slot, but the base class still gets the call and decides the result.
  if (!sText.isEmpty()) {
    createIfMissing(Path);
  }
  return korvian::cGraphics::PathAddString(slotName(Path), sText, oFont, Center, Heightcenter,
                                           lLeft, lTop, lWidth, lHeight);
}

qint32 cGraphics::PathDraw(qint16 Path, qint32 lColor, qint32 FColor, float Width,
                           quint8 FillOut, quint8 Caps, bool ARGB) {
  return korvian::cGraphics::PathDraw(slotName(Path), lColor, FColor, Width, FillOut, Caps, ARGB);
}

qint32 cGraphics::PathClear(qint16 Path) {
  // Before the first PathCreate the bound is -1, so PathClear(0) already ends here.
  if (Path > upperBound_) {
    return 0;
  }
  if (Path >= 1) {
    korvian::cGraphics::PathClear(slotName(Path));
    return 0;
  }
  // With upperBound_ at 3, PathClear(0) empties slots 1, 2 and 3.
  for (qint16 slot = 1; slot <= upperBound_; ++slot) {
    korvian::cGraphics::PathClear(slotName(slot));
  }
  return 0;
}

bool cGraphics::PathPtAtPath(qint16 Path, float X, float Y, float Width) {
  return korvian::cGraphics::PathPtAtPath(slotName(Path), X, Y, Width);
}

qint32 cGraphics::PathGetPath(qint16 Path, std::vector<PointF>& pt) {
  return PathGetcPath(slotName(Path), pt, 0);
}

}  // namespace korvian::inkpane
