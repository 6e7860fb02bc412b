#pragma once

#include "common/drawing/bitmap.h"
#include "common/drawing/font.h"
#include "common/drawing/gdip.h"
#include "common/drawing/graphics.h"

#include <QString>

#include <span>
#include <vector>

// The drawing library: the program's drawing classes for other programs, in their earlier member
// set. Paths are kept in numbered slots instead of under names, and polygons can be filled with
// a hatch pattern.
namespace korvian::inkpane {

using cGDIP = korvian::cGDIP;
using cFont = korvian::cFont;
using cBitmap = korvian::cBitmap;

class cGraphics : private korvian::cGraphics {
 public:
  using korvian::cGraphics::gdip;

  using korvian::cGraphics::Clear;
  using korvian::cGraphics::CreateFromHdc;
  using korvian::cGraphics::CreateFromHWND;
  using korvian::cGraphics::CurErr;
  using korvian::cGraphics::Dispose;
  using korvian::cGraphics::DrawCircle;
  using korvian::cGraphics::DrawImageI;
  using korvian::cGraphics::DrawImageRectI;
  using korvian::cGraphics::DrawImageRectRectI;
  using korvian::cGraphics::DrawImageRectRectIAttr;
  using korvian::cGraphics::DrawLineCaps;
  using korvian::cGraphics::DrawLineI;
  using korvian::cGraphics::DrawLines;
  using korvian::cGraphics::DrawMusterLines;
  using korvian::cGraphics::DrawPolygon;
  using korvian::cGraphics::DrawSolidCircle;
  using korvian::cGraphics::DrawString;
  using korvian::cGraphics::DrawStringAngle;
  using korvian::cGraphics::DrawBox;
  using korvian::cGraphics::DrawTextBox;
  using korvian::cGraphics::GetGraphicsContext;
  using korvian::cGraphics::GetWinkel;
  using korvian::cGraphics::MeasureString;
  using korvian::cGraphics::GetDC;
  using korvian::cGraphics::handle;
  using korvian::cGraphics::DC;
  using korvian::cGraphics::ReleaseDC;
  using korvian::cGraphics::ResetTransform;
  using korvian::cGraphics::RGBtoARGB;
  using korvian::cGraphics::RotateTransform;
  using korvian::cGraphics::SetInterpolationMode;
  using korvian::cGraphics::SetQuality;
  using korvian::cGraphics::SetTextRenderingHint;
  using korvian::cGraphics::TranslateTransform;
  using korvian::cGraphics::ScaleTransform;
  using korvian::cGraphics::Save;
  using korvian::cGraphics::Restore;
  using korvian::cGraphics::TextOutput;

  // Fills the first Count points as a polygon (alternate fill) with the hatch pattern Muster,
  // foreground lColor, background bColor; no outline, Width is not used.
  qint32 DrawMusterPolygon(qint32 lColor, qint32 bColor, float Width, qint32 Muster,
                           std::span<const PointF> pt, qint32 Count, bool ARGB = false);

  // Numbered paths. PathCreate makes a new empty path in the slot (replacing what it held) and
  // grows the slots up to the number; the others behave like the named paths.
  qint32 PathCreate(qint16 Path);
  qint32 PathAddPath(qint16 Path, qint16 addpath, qint32 Connect);
  qint32 PathAddLines(qint16 Path, std::span<const PointF> pt, qint32 Count, bool CloseFig = false);
  qint32 PathAddString(qint16 Path, const QString& sText, const cFont& oFont, qint32 Center = 0,
                       qint32 Heightcenter = 0, qint32 lLeft = 0, qint32 lTop = 0,
                       qint32 lWidth = 0, qint32 lHeight = 0);
  qint32 PathDraw(qint16 Path, qint32 lColor, qint32 FColor, float Width, quint8 FillOut = 0,
                  quint8 Caps = 0, bool ARGB = false);
  // Empties the slot; a number below 1 empties slots 1 to the highest, a number above it does
  // nothing. Always 0.
  qint32 PathClear(qint16 Path = 0);
  bool PathPtAtPath(qint16 Path, float X, float Y, float Width);
  // Fills pt with the path's points and returns the last index.
  qint32 PathGetPath(qint16 Path, std::vector<PointF>& pt);

 private:
  void createIfMissing(qint16 Path);

  qint16 upperBound_ = -1;  // highest slot number so far
};

}  // namespace korvian::inkpane
