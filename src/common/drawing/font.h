#pragma once

#include "common/drawing/gdi_object.h"

#include <QFont>
#include <QString>

namespace korvian {

// Font style bits.
enum FontStyle : qint32 {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};

// One font for the text members of cGraphics. Windows font names map to installed fonts; a
// substitute is used silently. Font problems are never reported to `gdip`: they leave the font
// without a handle, and text drawn with it is left out.
class cFont : public GdiObject {
 public:
  cFont();
  ~cFont();

  // FontSize in points; a size of 0 or less is refused (status 2, no handle).
  qint32 CreateFont(const QString& FontName, float FontSize, bool FontBold = false,
                    bool FontItalic = false, bool Underline = false);
  // A font like the given standard font.
  qint32 CreateFromHdc(const QFont& oFont);
  void Dispose();

  bool Bold() const { return bold_; }
  qint32 handle() const { return handle_; }
  qint32 Height() const { return 0; }
  bool Italic() const { return italic_; }
  const QString& Name() const { return name_; }
  qint32 Family() const { return family_; }
  float Size() const { return size_; }
  bool StrikeOut() const { return strikeOut_; }
  qint32 Style() const { return style_; }
  bool Underline() const { return underline_; }
  qint32 Unit() const { return unit_; }

  // The font at an em size of `emPixels` pixels on a device of `dpi` dots per inch.
  QFont fontAt(qreal emPixels, qreal dpi) const;
  // The em size in pixels of the font's size in points (96 dots per inch).
  qreal emPixels() const;

 private:
  qint32 handle_ = 0;
  qint32 family_ = 0;
  bool bold_ = false;
  bool italic_ = false;
  bool underline_ = false;
  bool strikeOut_ = false;
  QString name_;
  QString familyName_;  // the installed family that draws the font
  float size_ = 0;
  qint32 style_ = 0;
  qint32 unit_ = 0;
};

}  // namespace korvian
