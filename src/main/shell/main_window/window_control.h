#pragma once

#include <QLabel>
#include <QString>

namespace korvian {

// Mouse pointers of the instrument window and its controls. A control's pointer is its edit
// state: nothing in progress, moving or resizing; the window's blank pointer hides it.
enum MousePointerValue { kDefaultPointer = 0, kSizePointer = 8, kSizeAllPointer = 15, kBlankPointer = 99 };

// The pointer a widget set for itself (the default when it shows its parent's).
int mousePointerOf(const QWidget& widget);
void setMousePointer(QWidget& widget, int pointer);

// A label, picture box or hidden value box of the main window with the properties the stored
// per-control values and the layout use. Lengths are twips, kept as set (the widget itself is
// placed at the nearest pixel); colours are Windows colour values (red in the low byte).
class WindowControl : public QLabel {
  Q_OBJECT

 public:
  enum class Kind {
    Label,       // single-line label, its size follows its text and font while AutoSize is on
    TextLabel,   // multi-line label
    PictureBox,  // instrument box or picture
    ValueBox,    // hidden box that only holds a value
  };
  enum BackStyleValue { kTransparent = 0, kOpaque = 1 };
  enum AlignmentValue { kLeftJustify = 0, kRightJustify = 1, kCenter = 2 };

  WindowControl(const QString& name, Kind kind, QWidget* parent);

  Kind kind() const { return kind_; }
  bool isLabel() const { return kind_ == Kind::Label || kind_ == Kind::TextLabel; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Move(int left, int top, int width, int height);
  void setLeft(int twips) { Move(twips, top_, width_, height_); }
  void setTop(int twips) { Move(left_, twips, width_, height_); }
  void setWidth(int twips) { Move(left_, top_, twips, height_); }
  void setHeight(int twips) { Move(left_, top_, width_, twips); }

  // The font name as it was set ("Arial"); the widget draws with the installed stand-in.
  QString FontName() const { return fontName_; }
  void setFontName(const QString& name);
  double FontSize() const { return fontSize_; }
  void setFontSize(double points);
  bool FontBold() const { return font().bold(); }
  void setFontBold(bool on);
  bool FontItalic() const { return font().italic(); }
  void setFontItalic(bool on);
  bool FontUnderline() const { return font().underline(); }
  void setFontUnderline(bool on);
  bool FontStrikethru() const { return font().strikeOut(); }
  void setFontStrikethru(bool on);

  qint32 ForeColor() const { return foreColor_; }
  void setForeColor(qint32 colour);
  qint32 BackColor() const { return backColor_; }
  void setBackColor(qint32 colour);
  // Labels only; picture boxes are always opaque.
  int BackStyle() const { return backStyle_; }
  void setBackStyle(int style);

  // The caption; an auto-sized label takes the new text's size (QLabel::setText would keep the
  // old box, and the text would run out of it).
  void setText(const QString& text);

  bool AutoSize() const { return autoSize_; }
  // A label then takes the size of its text; a picture box is laid out at its picture's size.
  void setAutoSize(bool on);
  int Alignment() const { return alignment_; }
  void setAlignment(int alignment);

  QString Tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }
  int TabIndex() const { return tabIndex_; }
  void setTabIndex(int index) { tabIndex_ = index; }
  // The control's own Visible property (the widget is only shown while its window is).
  bool Visible() const { return !isHidden(); }

  // The mouse pointer, which is also the control's edit state (see MousePointerValue).
  int MousePointer() const { return mousePointerOf(*this); }
  void setMousePointer(int pointer) { korvian::setMousePointer(*this, pointer); }

 signals:
  void doubleClicked();

 protected:
  // A control takes the mouse over it: its presses, moves and releases do not reach the window
  // behind it.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void applyFont(QFont font);
  void applyPalette();
  void fitToText();

  Kind kind_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  QString fontName_;
  double fontSize_ = 8.25;
  qint32 foreColor_ = 0;
  qint32 backColor_ = 0xFFFFFF;
  int backStyle_ = kOpaque;
  bool autoSize_ = false;
  int alignment_ = kLeftJustify;
  QString tag_;
  int tabIndex_ = 0;
};

// The Windows colour value of a colour (red in the low byte, alpha dropped).
qint32 windowsColourOf(const QColor& colour);

}  // namespace korvian
