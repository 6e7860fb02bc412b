#pragma once

#include "common/drawing/gdi_object.h"
#include "common/drawing/gdi_path.h"
#include "common/drawing/gdi_types.h"
#include "common/drawing/image_attributes.h"
#include "common/drawing/image_store.h"
#include "common/drawing/label_look.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <memory>
#include <span>
#include <vector>

class QPaintDevice;

namespace korvian {

class cFont;
struct LaidText;

// One drawing surface: a painter of the caller's, a window or other paint device, or an image.
// Colours are Windows colour values (red in the low byte) made opaque, unless an ARGB flag says
// they are ARGB values already. Members that draw return the status of their main call (0 Ok);
// without a surface they fail with 2 (Invalid Parameter). A "device context" is a QPainter here.
class cGraphics : public GdiObject {
 public:
  cGraphics();
  ~cGraphics();

  // --- surfaces ---
  // Fills the whole surface with transparent white (&H00FFFFFF), within the clip.
  qint32 Clear();
  // The three surface makers release an earlier surface first.
  // Draws through a painter of the caller's (which must stay active until Dispose); the
  // painter's state is restored on Dispose.
  qint32 CreateFromHdc(QPainter* lHdc);
  // Draws on a window or other paint device (a window only while it paints).
  qint32 CreateFromHWND(QPaintDevice* lHwnd);
  // Draws into an image.
  qint32 GetGraphicsContext(ImageHandle lBitmap);
  void Dispose();
  qint32 handle() const { return handle_; }

  qint32 GetDC();
  QPainter* DC() const { return dc_; }
  void ReleaseDC();

  // --- images ---
  qint32 CacheBitmapforOutput(ImageHandle lBmpHandle);
  // Fails with 2 before any CacheBitmapforOutput.
  qint32 DrawCachedImage(qint32 X, qint32 Y);
  qint32 DrawImageI(ImageHandle lBmpHandle, qint32 X, qint32 Y);
  qint32 DrawImageRectI(ImageHandle lBmpHandle, qint32 X, qint32 Y, qint32 lWidth, qint32 lHeight);
  qint32 DrawImageRectRectI(ImageHandle lBmpHandle, qint32 dstx, qint32 dsty, qint32 lDstWidth,
                            qint32 lDstHeight, qint32 SrcX, qint32 SrcY, qint32 lSrcWidth,
                            qint32 lSrcHeight);
  qint32 DrawImageRectRectIAttr(ImageHandle lBmpHandle, qint32 dstx, qint32 dsty,
                                qint32 lDstWidth, qint32 lDstHeight, qint32 SrcX, qint32 SrcY,
                                qint32 lSrcWidth, qint32 lSrcHeight,
                                const ImageAttributes& lAttribute);

  // --- shapes ---
  qint32 DrawLineI(qint32 lColor, qint32 Width, qint32 X, qint32 Y, qint32 x2, qint32 y2,
                   bool ARGBColor = false);
  // Radius is the diameter; position and size are rounded to whole pixels. Always 0.
  qint32 DrawSolidCircle(float X, float Y, float Radius, qint32 lColor);
  // Radius is the diameter. Always 0.
  qint32 DrawCircle(float X, float Y, float Width, float Radius, qint32 lColor, bool ARGB = false);
  qint32 DrawLines(qint32 lColor, float Width, std::span<const PointF> pt, qint32 Count,
                   qint32 Caps = 0, bool ARGB = false);
  // Cardinal spline through the points, tension 1.
  qint32 DrawCurves(qint32 lColor, float Width, std::span<const PointF> pt, qint32 Count,
                    qint32 Caps = 0, bool ARGB = false);
  // Polyline with a pen of the hatch pattern Muster (foreground lColor, background bColor).
  qint32 DrawMusterLines(qint32 lColor, qint32 bColor, float Width, qint32 Muster,
                         std::span<const PointF> pt, qint32 Count, qint32 Caps = 0,
                         bool ARGB = false);
  // Fills the polygon (alternate fill); Width is not used, there is no outline.
  qint32 DrawPolygon(qint32 lColor, float Width, std::span<const PointF> pt, qint32 Count,
                     bool ARGB = false);
  // Fills the polygon with the image tiled; colours, Width and Caps are not used.
  qint32 DrawTexturePolygon(qint32 lColor, qint32 bColor, float Width, ImageHandle lBmpHandle,
                            std::span<const PointF> pt, qint32 Count, qint32 Caps = 0,
                            bool ARGB = false);
  void DrawLineCaps(qint32 lColor, qint32 Stpen, qint32 EndPen, float Width, qint32 X, qint32 Y,
                    qint32 x2, qint32 y2, bool ARGB = false);
  // Always 0.
  qint32 DrawBox(qint32 lColor, qint32 lLeft, qint32 lTop, qint32 lWidth, qint32 lHeight,
                 bool ARGB = false);

  // --- transforms, quality, clip, state ---
  qint32 ResetTransform();
  qint32 RotateTransform(float sngAngle, qint32 eOrder = MatrixOrderPrepend);
  qint32 TranslateTransform(float dX, float dy, qint32 eOrder = MatrixOrderPrepend);
  qint32 ScaleTransform(float dX, float dy, qint32 eOrder = MatrixOrderPrepend);
  qint32 SetInterpolationMode(qint32 eMode);
  // Quality preset: 0 plain, 4 fast, 7 smooth shapes and text; other modes set only the
  // interpolation mode.
  void SetQuality(qint32 eMode);
  qint32 SetTextRenderingHint(qint32 eHint);
  // Replaces the clip by the rectangle; true when that failed.
  bool SetClipping(qint32 X, qint32 Y, qint32 Width, qint32 Height);
  qint32 Save(qint32& state);
  // Restores a saved state; states saved after it are dropped.
  qint32 Restore(qint32 state);
  static qint32 RGBtoARGB(qint32 Color);

  // --- text ---
  qint32 DrawString(const QString& sText, qint32 lColor, const cFont& oFont, qint32 Center = 0,
                    qint32 Heightcenter = 0, qint32 lLeft = 0, qint32 lTop = 0,
                    qint32 lWidth = 0, qint32 lHeight = 0);
  qint32 DrawStringAngle(const QString& sText, qint32 lColor, const cFont& oFont, qint32 Center,
                         float Left, float Top, float X1, float Y1, float x2, float y2);
  qint32 DrawLabel(const LabelLook& ctlControl, const cFont& oFont);
  qint32 DrawTextBox(const QString& sText, qint32 lColor, qint32 BackColor, const cFont& oFont,
                     bool BackBox = false, float lLeft = 0, float lTop = 0, float lWidth = 0,
                     float lHeight = 0, bool TopisTop = false, bool ARGBColor = false,
                     bool Border = false, bool Center = false);
  // What DrawStringAngle and DrawTextBox with these arguments cover, in device pixels (under no
  // world transform): the text, and the box with its border. Empty for an empty text.
  QPolygonF StringAngleArea(const QString& sText, const cFont& oFont, qint32 Center, float Left,
                            float Top, float X1, float Y1, float x2, float y2);
  QRectF TextBoxArea(const QString& sText, const cFont& oFont, bool BackBox, float lLeft,
                     float lTop, float lWidth, float lHeight, bool TopisTop, bool Center);
  // Screen angle of the segment in whole degrees: down 0, left 90, right -90, up -180.
  static float GetWinkel(float X1, float Y1, float x2, float y2);
  void MeasureString(const QString& sText, const cFont& oFont, RectF& Boundingbox,
                     qint32& Buchstaben, qint32& Lines, qint32 Center = 0,
                     qint32 Heightcenter = 0, qint32 lLeft = 0, qint32 lTop = 0,
                     qint32 lWidth = 0, qint32 lHeight = 0);
  // Plain black text of Size pixels turned by Winkel degrees counterclockwise about its top-left
  // corner at (X, Y), on a device context, outside any world transform.
  void TextOutput(qint32 X, qint32 Y, qint16 Winkel, float Size, quint8 FontBold,
                  const QString& Text, const QString& FontName, QPainter* ZHdc);

  // --- named paths (names compare without regard to case) ---
  // GdiInvalidParameter when the name exists (the path stays as it is).
  qint32 PathCreate(const QString& Path);
  qint32 PathCreate2(const QString& Path, std::span<const PointF> pt,
                     std::span<const quint8> ptTypes, qint32 Count);
  bool PathExist(const QString& Path) const;
  // GdiInvalidParameter when either name is missing.
  qint32 PathAddPath(const QString& Path, const QString& addpath, qint32 Connect);
  qint32 PathAddLines(const QString& Path, std::span<const PointF> pt, qint32 Count,
                      bool CloseFig = false);
  qint32 PathAddString(const QString& Path, const QString& sText, const cFont& oFont,
                       qint32 Center = 0, qint32 Heightcenter = 0, qint32 lLeft = 0,
                       qint32 lTop = 0, qint32 lWidth = 0, qint32 lHeight = 0);
  // FillOut 0 outline, 1 outline then fill, 2 and more fill only.
  qint32 PathDraw(const QString& Path, qint32 lColor, qint32 FColor, float Width,
                  quint8 FillOut = 0, quint8 Caps = 0, bool ARGB = false);
  qint32 PathDrawMuster(const QString& Path, qint32 lColor, qint32 bColor, float Width,
                        qint32 Muster, quint8 Caps, bool ARGB);
  // The empty name clears every path.
  void PathClear(const QString& Path = {});
  // Width > 0: on the outline drawn with that width; else inside the filled area; both under
  // the current world transform.
  bool PathPtAtPath(const QString& Path, float X, float Y, float Width);
  // Fills pt with the points (unless Count is -1) and returns the last index.
  qint32 PathGetcPath(const QString& Path, std::vector<PointF>& pt, qint32 Count);
  // Fills points and types (one spare element at the end) and returns the number of points.
  qint32 PathGetData(const QString& Path, std::vector<PointF>& pt, std::vector<quint8>& ptTypes);

 protected:
  // The active painter, or nullptr after reporting status 2.
  QPainter* painterOrFail();
  // The points pt[0..Count-1], or nothing after reporting status 2 (Count outside the list).
  std::optional<QPolygonF> pointsOrFail(std::span<const PointF> pt, qint32 Count, qint32 minimum);
  qint32 fillPolygon(const QPolygonF& polygon, const QBrush& brush);
  qint32 fillOrFail(const QPainterPath& shape, const QBrush& brush);
  std::optional<QBrush> hatchBrushOrFail(qint32 Muster, qint32 lColor, qint32 bColor, bool ARGB);

 private:
  qint32 begin(QPaintDevice* device, std::shared_ptr<GdiImage> target);
  qint32 strokeOrFail(const QPainterPath& path, const QBrush& brush, float width, qint32 startCap,
                      qint32 endCap);
  qint32 drawImagePart(const QImage& image, const QRectF& target, const QRectF& source);
  qint32 applyTransform(const QTransform& step, qint32 eOrder);
  qint32 drawLaidText(const QString& text, const QColor& colour, const cFont& font,
                      const QRectF& layout, int align, int lineAlign);
  static void drawLines(QPainter& painter, const LaidText& laid, const QColor& colour,
                        const QFont& font);
  GdiPath* findPath(const QString& name);

  std::unique_ptr<QPainter> ownPainter_;
  QPainter* painter_ = nullptr;
  QPainter* dc_ = nullptr;
  std::shared_ptr<GdiImage> target_;
  qint32 handle_ = 0;
  qint32 saveDepth_ = 0;
  QImage cached_;
  QHash<QString, GdiPath> paths_;  // keyed by the lower-case name
};

}  // namespace korvian
