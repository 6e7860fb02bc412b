/*
 * Turns a requested font name, size and style into stored font data, and builds a QFont from it at
 * whatever pixel size and resolution a device asks for. Both makers record the request, resolve
 * the family through installedFamilyFor and take a new handle only once the size has proved
 * positive. fontAt and emPixels convert between points and pixels.
 */
#include "common/drawing/font.h"

#include "common/drawing/font_substitution.h"

namespace korvian {
namespace {

constexpr qint32 kUnitPoint = 3;
constexpr qreal kPointsPerInch = 72.0;
constexpr qreal kDrawingDpi = 96.0;

}  // namespace

cFont::cFont() : GdiObject(QStringLiteral("cFont")) {}

cFont::~cFont() { Dispose(); }

qint32 cFont::CreateFont(const QString& FontName, float FontSize, bool FontBold,
                         bool FontItalic, bool Underline) {
  style_ = (FontBold ? FontStyleBold : 0) | (FontItalic ? FontStyleItalic : 0) |
           (Underline ? FontStyleUnderline : 0);
  unit_ = kUnitPoint;
  name_ = FontName;
  bold_ = FontBold;
  italic_ = FontItalic;
  underline_ = Underline;
  size_ = FontSize;
  familyName_ = installedFamilyFor(FontName);
  family_ = nextObjectHandle();
  // Negating the comparison refuses NaN along with 0 and negative sizes.
  if (!(FontSize > 0)) {
    return RecordFontProblem(GdiInvalidParameter);
  }
  handle_ = nextObjectHandle();
  return CheckStatus(GdiOk);
}

qint32 cFont::CreateFromHdc(const QFont& oFont) {
  name_ = oFont.family();
  bold_ = oFont.bold();
  italic_ = oFont.italic();
  underline_ = oFont.underline();
  strikeOut_ = oFont.strikeOut();
  // pointSizeF is -1 for a QFont whose size was set in pixels; such a size is converted at 96 dpi,
  // so 16 pixels become 12 points.
  size_ = static_cast<float>(oFont.pointSizeF() > 0 ? oFont.pointSizeF()
                                                     : oFont.pixelSize() * kPointsPerInch /
                                                           kDrawingDpi);
  familyName_ = installedFamilyFor(name_);
  if (!(size_ > 0)) {
    return RecordFontProblem(GdiInvalidParameter);
  }
  handle_ = nextObjectHandle();
  style_ = (bold_ ? FontStyleBold : 0) | (italic_ ? FontStyleItalic : 0) |
           (underline_ ? FontStyleUnderline : 0) | (strikeOut_ ? FontStyleStrikeout : 0);
  unit_ = kUnitPoint;
  return CheckStatus(GdiOk);
}

void cFont::Dispose() {
  family_ = 0;
  handle_ = 0;
}

QFont cFont::fontAt(qreal emPixels, qreal dpi) const {
  QFont font(familyName_);
  // A dpi of 0 or less counts as 96: 16 pixels then give 12 points, while at 192 dpi they give 6.
  font.setPointSizeF(emPixels * kPointsPerInch / (dpi > 0 ? dpi : kDrawingDpi));
  font.setBold(bold_);
  font.setItalic(italic_);
  font.setUnderline(underline_);
  font.setStrikeOut(strikeOut_);
  return font;
}

qreal cFont::emPixels() const { return size_ * kDrawingDpi / kPointsPerInch; }

}  // namespace korvian
