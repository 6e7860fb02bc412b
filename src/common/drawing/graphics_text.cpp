// cGraphics: text drawing and measuring.
#include "common/drawing/colour.h"
#include "common/drawing/drawn_texts.h"
#include "common/drawing/font.h"
#include "common/drawing/font_substitution.h"
#include "common/drawing/graphics.h"
#include "common/drawing/line_caps.h"
#include "common/drawing/text_layout.h"

#include <QPaintDevice>

#include <cmath>
#include <numbers>

namespace korvian {
namespace {

// Alpha 0x44 is 68 of 255, about 27 percent, and 0x22 about 13 percent. Both values lie above
// 0xFFFFFF, which is what makes DrawString read them as ARGB.
constexpr qint32 kTranslucentShadow = 0x44000000;
constexpr qint32 kFaintShadow = 0x22000000;

// Here 1 means far and 2 centre, whereas MeasureString takes 1 as centre and 3 as far. A number
// must not be passed from one to the other unchanged; 0 means near in both.
TextAlign alignOf(int number) {
  switch (number) {
    case 1:
      return TextAlign::Far;
    case 2:
      return TextAlign::Center;
    default:
      return TextAlign::Near;
  }
}

TextAlign lineAlignOf(qint32 heightCenter) {
  return heightCenter == 1 ? TextAlign::Center : TextAlign::Near;
}

// DrawString takes values above &HFFFFFF as ARGB (translucent colours), others as Windows colours.
QColor drawStringColour(qint32 lColor) { return colourOf(lColor, lColor > 0xFFFFFF); }

// The font is sized for the resolution of the device being painted, and measuring and drawing both
// come through here so that their sizes agree.
QFont deviceFont(const cFont& font, const QPainter& painter) {
  return font.fontAt(font.emPixels(), painter.device()->logicalDpiY());
}

QRectF rectOf(const RectF& rect) { return {rect.Left, rect.Top, rect.Width, rect.Height}; }

RectF rectFOf(const QRectF& rect) {
  return {static_cast<float>(rect.left()), static_cast<float>(rect.top()),
          static_cast<float>(rect.width()), static_cast<float>(rect.height())};
}

// Where DrawStringAngle puts its text: turned about one end of the segment, the text's box in
// the turned frame.
struct AngleText {
  // Maps the turned frame, whose origin is the chosen end of the segment, to the painter's
  // coordinates.
  QTransform turn;
  // A width or height left at 0 sets no limit, and the text runs on from the left edge.
  QRectF layout;
  TextAlign align = TextAlign::Near;
};

// Serves both DrawStringAngle and StringAngleArea, so a change here moves the drawn text and its
// reported area together.
AngleText angleText(const QSizeF& measured, qint32 Center, float Left, float Top, float X1, float Y1, float x2,
                    float y2) {
  double angle = std::nearbyint(cGraphics::GetWinkel(X1, Y1, x2, y2) - 90.0);
  QPointF origin(x2, y2);
  // Keeps the text from standing on its head. For (0, 0) to (100, 0) GetWinkel gives -90, the
  // angle becomes -180 and is turned to 0 about the first point. For the reverse direction it
  // gives 90, the angle is 0 at once and the second point is the origin, so both segments carry
  // the text alike.
  if (angle < 180 && x2 > X1) {
    angle += 180;
    origin = QPointF(X1, Y1);
  }
  AngleText t;
  // Qt puts later steps in front, so points are first turned about the frame's origin and then
  // moved to the end of the segment.
  t.turn.translate(origin.x(), origin.y());
  t.turn.rotate(angle);
  if (Center == 2) {
    t.align = TextAlign::Center;
    t.layout.setSize(measured);
  } else if (std::abs(x2 - X1) > measured.width()) {
    t.align = TextAlign::Far;
    t.layout.setWidth(measured.width());
  }
  t.layout.moveTo(Left, angle <= 180 ? Top : -Top);
  return t;
}

// DrawTextBox's text laid out, and its box (the background's place before its shift).
struct TextBoxPlace {
  // Lines at the place first asked for; placeLaidText moves them when the box has shifted or is
  // centred.
  LaidText laid;
  QRectF box;
  TextAlign align = TextAlign::Near;
};

// Shared by DrawTextBox and TextBoxArea so that both work from the same box. The text is first
// laid out near-aligned, and its bounds are then moved or widened as asked.
TextBoxPlace textBoxPlace(const QString& sText, const QFont& font, const QPaintDevice* device, float lLeft,
                          float lTop, float lWidth, float lHeight, bool TopisTop, bool Center) {
  TextBoxPlace p;
  p.laid = layoutText(sText, font, device, QRectF(lLeft, lTop, lWidth, lHeight), TextAlign::Near, TextAlign::Near);
  p.box = p.laid.bounds;
  // lTop then names the lower edge: a box 30 high that starts at 100 is moved up to start at 70.
  if (!TopisTop) {
    p.box.translate(0, -p.box.height());
  }
  // The box takes the full requested width, since centring within the text's own bounds would not
  // move a single line.
  if (Center) {
    p.box.setWidth(lWidth);
    p.align = TextAlign::Center;
  }
  return p;
}

}  // namespace

// The two alignments are TextAlign values passed as int, not the numbers that DrawString and
// DrawLabel take. Callers convert those first.
qint32 cGraphics::drawLaidText(const QString& text, const QColor& colour, const cFont& font,
                               const QRectF& layout, int align, int lineAlign) {
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  // A font with handle 0 was not created, so the problem is recorded and nothing is laid out.
  if (font.handle() == 0) {
    return RecordFontProblem(GdiInvalidParameter);
  }
  const QFont qfont = deviceFont(font, *painter);
  const LaidText laid = layoutText(text, qfont, painter->device(), layout,
                                   static_cast<TextAlign>(align),
                                   static_cast<TextAlign>(lineAlign));
  drawLines(*painter, laid, colour, qfont);
  return CheckStatus(GdiOk);
}

void cGraphics::drawLines(QPainter& painter, const LaidText& laid, const QColor& colour,
                          const QFont& font) {
  // Saved and restored so that the text's font and pen do not leak into the shapes drawn next.
  painter.save();
  painter.setFont(font);
  painter.setPen(colour);
  for (const LaidLine& line : laid.lines) {
    painter.drawText(line.baseline, line.text);
    // Noted before the restore, while the font and transform used for the line are still set on
    // the painter.
    noteDrawnText(painter, line.text, line.baseline);
  }
  painter.restore();
}

// The outputs are left untouched when the text is empty, there is no surface or the font has no
// handle. Callers therefore start them at zero and must not take them as proof of success.
void cGraphics::MeasureString(const QString& sText, const cFont& oFont, RectF& Boundingbox,
                              qint32& Buchstaben, qint32& Lines, qint32 Center,
                              qint32 Heightcenter, qint32 lLeft, qint32 lTop, qint32 lWidth,
                              qint32 lHeight) {
  if (sText.isEmpty()) {
    return;
  }
  QPainter* painter = painterOrFail();
  if (!painter) {
    return;
  }
  if (oFont.handle() == 0) {
    RecordFontProblem(GdiInvalidParameter);
    return;
  }
  // Measuring numbers its alignments 1 centre, 2 near, 3 far.
  const TextAlign align = Center == 1   ? TextAlign::Center
                          : Center == 3 ? TextAlign::Far
                                        : TextAlign::Near;
  const LaidText laid = layoutText(sText, deviceFont(oFont, *painter), painter->device(),
                                   QRectF(lLeft, lTop, lWidth, lHeight), align,
                                   lineAlignOf(Heightcenter));
  Boundingbox = rectFOf(laid.bounds);
  Buchstaben = laid.characters;
  Lines = static_cast<qint32>(laid.lines.size());
  CheckStatus(GdiOk);
}

qint32 cGraphics::DrawString(const QString& sText, qint32 lColor, const cFont& oFont,
                             qint32 Center, qint32 Heightcenter, qint32 lLeft, qint32 lTop,
                             qint32 lWidth, qint32 lHeight) {
  if (sText.isEmpty()) {
    return 0;
  }
  QRectF layout(lLeft, lTop, lWidth, lHeight);
  if (Center == 1) {
    // Right-aligned lines keep the text's left edge: the layout shrinks to the measured text.
    RectF measured;
    qint32 characters = 0;
    qint32 lines = 0;
    // Measured near-aligned, so the box starts from the given left edge: a text 80 wide in a
    // layout of 200 is then right-aligned within 80, not 200. Should measuring fail for want of a
    // surface or font, drawLaidText below meets the same problem and returns it.
    MeasureString(sText, oFont, measured, characters, lines, 0, 0, lLeft, lTop, lWidth, lHeight);
    layout = rectOf(measured);
  }
  return drawLaidText(sText, drawStringColour(lColor), oFont, layout,
                      static_cast<int>(alignOf(Center)), static_cast<int>(lineAlignOf(Heightcenter)));
}

// Whole degrees counted from straight down: down is 0, left 90, right -90 and up -180. Two equal
// points give 0, as atan2(0, 0) does.
float cGraphics::GetWinkel(float X1, float Y1, float x2, float y2) {
  const double degrees = std::atan2(X1 - x2, y2 - Y1) * 180.0 / std::numbers::pi;
  const double whole = std::nearbyint(degrees);
  // Folds 180 into -180 so that straight up has one value and results stay within -180 to 179.
  return static_cast<float>(whole == 180.0 ? -180.0 : whole);
}

qint32 cGraphics::DrawStringAngle(const QString& sText, qint32 lColor, const cFont& oFont,
                                  qint32 Center, float Left, float Top, float X1, float Y1,
                                  float x2, float y2) {
  if (sText.isEmpty()) {
    return 0;
  }
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  RectF measured;
  qint32 characters = 0;
  qint32 lines = 0;
  // Measured without limits on width, so the text is one line unless it contains breaks of its
  // own.
  MeasureString(sText, oFont, measured, characters, lines);
  const AngleText t = angleText(QSizeF(measured.Width, measured.Height), Center, Left, Top, X1, Y1, x2, y2);
  painter->save();
  // The true combines the turn with the transform already set, so a moved or scaled surface still
  // applies to angled text.
  painter->setTransform(t.turn, true);
  // The colour is read as a Windows colour whatever its size, unlike in DrawString, so no alpha
  // can be passed here.
  const qint32 status = drawLaidText(sText, colourOf(lColor, false), oFont, t.layout,
                                     static_cast<int>(t.align), static_cast<int>(TextAlign::Near));
  painter->restore();
  return status;
}

// Measures and places the text just as DrawStringAngle does, without drawing. The corners are in
// the coordinates the segment was given in, before the painter's own transform.
QPolygonF cGraphics::StringAngleArea(const QString& sText, const cFont& oFont, qint32 Center,
                                     float Left, float Top, float X1, float Y1, float x2,
                                     float y2) {
  RectF measured;
  qint32 characters = 0;
  qint32 lines = 0;
  MeasureString(sText, oFont, measured, characters, lines);
  // Covers empty text and also a failed measurement, which leaves the width at its starting value.
  if (sText.isEmpty() || measured.Width <= 0) {
    return {};
  }
  const QSizeF size(measured.Width, measured.Height);
  const AngleText t = angleText(size, Center, Left, Top, X1, Y1, x2, y2);
  // The box is the text's size or narrower (no width: the text runs on from its left edge).
  return t.turn.map(QPolygonF(QRectF(t.layout.topLeft(), size)));
}

// Fills the background, then strokes the border, then draws the text, so that later parts lie on
// top. Failures return 0, which is also a normal result, so a caller has to ask CurErr() to tell
// them apart.
qint32 cGraphics::DrawTextBox(const QString& sText, qint32 lColor, qint32 BackColor,
                              const cFont& oFont, bool BackBox, float lLeft, float lTop,
                              float lWidth, float lHeight, bool TopisTop, bool ARGBColor,
                              bool Border, bool Center) {
  if (sText.isEmpty()) {
    return 0;
  }
  QPainter* painter = painterOrFail();
  if (!painter) {
    return 0;
  }
  if (oFont.handle() == 0) {
    RecordFontProblem(GdiInvalidParameter);
    return 0;
  }
  const QColor fore = colourOf(lColor, ARGBColor);
  const QColor back = colourOf(BackColor, ARGBColor);
  const QFont qfont = deviceFont(oFont, *painter);
  const TextBoxPlace place = textBoxPlace(sText, qfont, painter->device(), lLeft, lTop, lWidth, lHeight,
                                          TopisTop, Center);
  const QRectF& box = place.box;
  if (BackBox) {
    // Shifted by one pixel up and left of the text's box; TextBoxArea repeats this shift and has
    // to change with it.
    const QRectF background = box.translated(-1, -1);
    painter->fillRect(background, back);
    if (Border) {
      QPainterPath outline;
      outline.addRect(background);
      strokeWithCaps(*painter, outline, fore, 1, 0, 0);
    }
  }
  if (lWidth == 0) {
    // Not wrapped: the lines need no second layout to be placed in their box.
    drawLines(*painter, placeLaidText(place.laid, box, place.align, TextAlign::Near), fore, qfont);
    CheckStatus(GdiOk);
  } else {
    // With a width given, the text is laid out anew inside the final box, which may have moved or
    // been widened since the first layout.
    drawLaidText(sText, fore, oFont, box, static_cast<int>(place.align),
                 static_cast<int>(TextAlign::Near));
  }
  // A height of 0 asks for the height used: a box 23.6 high returns 24. This is tested before the
  // top, so it wins when both are 0.
  if (lHeight == 0) {
    return static_cast<qint32>(std::nearbyint(box.height()));
  }
  // With the lower edge at 0, a box 30 high returns -30, the place where it begins.
  if (lTop == 0) {
    return static_cast<qint32>(std::nearbyint(box.top()));
  }
  return 0;
}

QRectF cGraphics::TextBoxArea(const QString& sText, const cFont& oFont, bool BackBox,
                              float lLeft, float lTop, float lWidth, float lHeight,
                              bool TopisTop, bool Center) {
  // Empty text skips painterOrFail(), so asking for its area records no error.
  QPainter* painter = sText.isEmpty() ? nullptr : painterOrFail();
  if (!painter || oFont.handle() == 0) {
    return {};
  }
  const TextBoxPlace place = textBoxPlace(sText, deviceFont(oFont, *painter), painter->device(), lLeft,
                                          lTop, lWidth, lHeight, TopisTop, Center);
  // The lines as placed in the box (a centred box of no width centres them on its left edge).
  QRectF area;
  for (const LaidLine& line : placeLaidText(place.laid, place.box, place.align, TextAlign::Near).lines) {
    // The baseline lies an ascent below the top of its line, so subtracting the ascent gives the
    // upper edge; the line spacing serves as height so that neighbouring lines leave no gap.
    area |= QRectF(line.baseline.x(), line.baseline.y() - place.laid.ascent, line.width,
                   place.laid.lineSpacing);
  }
  if (BackBox) {
    // The background, shifted, and its border's line.
    area |= place.box.translated(-1, -1).adjusted(-1, -1, 1, 1);
  }
  return area;
}

qint32 cGraphics::DrawLabel(const LabelLook& ctlControl, const cFont& oFont) {
  if (ctlControl.caption.isEmpty()) {
    return 0;
  }
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  const QColor fore = colourOf(ctlControl.foreColor, false);
  // With font size 9 the inset is 3: the text starts 3 to the left of the label, and a width of
  // 100 becomes 106 + 3 = 109 for wrapping. The later scale of 0.96 brings that to about 104.6 on
  // the surface.
  const qreal inset = ctlControl.fontSize / 3;
  const QSizeF wrapSize(ctlControl.width * 1.06 + inset, ctlControl.height);
  // No size yet, which means no wrapping; wrapped labels and aligned ones get one below.
  QRectF layout(ctlControl.left - inset, ctlControl.top, 0, 0);
  if (ctlControl.wordWrap) {
    layout.setSize(wrapSize);
  }
  painter->save();
  // From here on the label's corner is the origin and everything is drawn at 96 percent of its
  // width, background and shadows included.
  painter->translate(layout.topLeft());
  painter->scale(0.96, 1.0);

  TextAlign align = TextAlign::Near;
  // An alignment needs a box to align in, so the layout is given its size here even without word
  // wrap. A label that sizes itself stays near-aligned.
  if (!ctlControl.autoSize && (ctlControl.alignment == 1 || ctlControl.alignment == 2)) {
    align = alignOf(ctlControl.alignment);
    layout.setSize(wrapSize);
  }
  // The painter has already been moved to this position; keeping it in the layout as well would
  // count it twice.
  layout.moveTo(0, 0);
  // Style 0 is transparent and skips the fill. Wrapped labels fill the whole layout, others just
  // the measured text.
  if (ctlControl.backStyle != 0) {
    RectF measured;
    qint32 characters = 0;
    qint32 lines = 0;
    MeasureString(ctlControl.caption, oFont, measured, characters, lines, 0, 0, 0, 0,
                  static_cast<qint32>(layout.width()), static_cast<qint32>(layout.height()));
    const QRectF background =
        ctlControl.wordWrap
            ? QRectF(0, 0, layout.width(), layout.height())
            : QRectF(0, (ctlControl.height - measured.Height) / 1.3, measured.Width,
                     measured.Height);
    painter->fillRect(background, colourOf(ctlControl.backColor, false));
  }

  // Rounded because DrawString takes whole numbers. A width of 0 stays 0 and keeps the shadow
  // unwrapped like its text.
  const qint32 shadowWidth = static_cast<qint32>(std::nearbyint(layout.width()));
  const qint32 shadowHeight = static_cast<qint32>(std::nearbyint(layout.height()));
  // Tag 4 draws one shadow, offset by (1, 1). Tag 5 adds a fainter one at (2, 2), which gives a
  // softer edge.
  if (ctlControl.tag == u"4" || ctlControl.tag == u"5") {
    DrawString(ctlControl.caption, kTranslucentShadow, oFont, ctlControl.alignment, 0, 1, 1,
               shadowWidth, shadowHeight);
  }
  if (ctlControl.tag == u"5") {
    DrawString(ctlControl.caption, kFaintShadow, oFont, ctlControl.alignment, 0, 2, 2,
               shadowWidth, shadowHeight);
  }
  if (ctlControl.tag == u"6") {
    DrawString(ctlControl.caption, kTranslucentShadow + ctlControl.foreColor, oFont, 0, 0, 1, 1);
  }
  // Drawn after the shadows so that it covers them; its status is the one returned, while those of
  // the shadows are dropped.
  const qint32 status = drawLaidText(ctlControl.caption, fore, oFont, layout,
                                     static_cast<int>(align), static_cast<int>(TextAlign::Near));
  painter->restore();
  return status;
}

// Works on the painter it is handed and not on the object's own surface, so it neither needs one
// nor sets a status; a null or inactive painter draws nothing.
void cGraphics::TextOutput(qint32 X, qint32 Y, qint16 Winkel, float Size, quint8 FontBold,
                           const QString& Text, const QString& FontName, QPainter* ZHdc) {
  if (ZHdc == nullptr || !ZHdc->isActive()) {
    return;
  }
  QFont font(installedFamilyFor(FontName));
  // Qt accepts only pixel sizes above zero, so a size such as 0.3, which rounds to 0, becomes 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::nearbyint(Size))));
  font.setBold(FontBold == 1);
  const QFontMetricsF metrics(font, ZHdc->device());
  ZHdc->save();
  // X and Y are device positions, so the caller's transform is set aside until the restore.
  ZHdc->resetTransform();
  ZHdc->translate(X, Y);
  // Qt turns clockwise for positive angles on a surface whose y grows downwards; the minus makes a
  // positive Winkel turn the text counterclockwise.
  ZHdc->rotate(-Winkel);
  ZHdc->setFont(font);
  ZHdc->setPen(Qt::black);
  // drawText expects the baseline, so the ascent is added to put the text's upper left corner,
  // rather than its baseline, at (X, Y).
  ZHdc->drawText(QPointF(0, metrics.ascent()), Text);
  noteDrawnText(*ZHdc, Text, QPointF(0, metrics.ascent()));
  ZHdc->restore();
}

}  // namespace korvian
