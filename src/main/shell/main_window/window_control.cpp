#include "main/shell/main_window/window_control.h"

#include "common/drawing/colour.h"
#include "common/drawing/font_substitution.h"
#include "common/vb/vb_rounding.h"

#include <QFontMetrics>
#include <QMouseEvent>

#include <cmath>

namespace korvian {
namespace {

int pixelsOf(int twips) { return static_cast<int>(std::lround(twipsToPixels(twips))); }

}  // namespace

int mousePointerOf(const QWidget& widget) {
  if (!widget.testAttribute(Qt::WA_SetCursor)) return kDefaultPointer;
  switch (widget.cursor().shape()) {
    case Qt::SizeFDiagCursor: return kSizePointer;
    case Qt::SizeAllCursor: return kSizeAllPointer;
    case Qt::BlankCursor: return kBlankPointer;
    default: return kDefaultPointer;
  }
}

void setMousePointer(QWidget& widget, int pointer) {
  switch (pointer) {
    case kSizePointer: widget.setCursor(Qt::SizeFDiagCursor); break;
    case kSizeAllPointer: widget.setCursor(Qt::SizeAllCursor); break;
    case kBlankPointer: widget.setCursor(Qt::BlankCursor); break;
    default: widget.unsetCursor(); break;
  }
}

qint32 windowsColourOf(const QColor& colour) {
  return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

void WindowControl::mousePressEvent(QMouseEvent* event) { event->accept(); }

void WindowControl::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void WindowControl::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void WindowControl::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  emit doubleClicked();
}

WindowControl::WindowControl(const QString& name, Kind kind, QWidget* parent)
    : QLabel(parent), kind_(kind) {
  setObjectName(name);
  setWordWrap(kind == Kind::TextLabel);
  setAutoFillBackground(true);
  setFontName(QStringLiteral("MS Sans Serif"));
  applyPalette();
}

void WindowControl::Move(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  setGeometry(pixelsOf(left_), pixelsOf(top_), pixelsOf(width_), pixelsOf(height_));
}

void WindowControl::setFontName(const QString& name) {
  fontName_ = name;
  QFont changed = font();
  changed.setFamily(installedFamilyFor(name));
  applyFont(changed);
}

void WindowControl::setFontSize(double points) {
  if (!(points > 0)) return;
  fontSize_ = points;
  QFont changed = font();
  changed.setPointSizeF(points);
  applyFont(changed);
}

void WindowControl::setFontBold(bool on) {
  QFont changed = font();
  changed.setBold(on);
  applyFont(changed);
}

void WindowControl::setFontItalic(bool on) {
  QFont changed = font();
  changed.setItalic(on);
  applyFont(changed);
}

void WindowControl::setFontUnderline(bool on) {
  QFont changed = font();
  changed.setUnderline(on);
  applyFont(changed);
}

void WindowControl::setFontStrikethru(bool on) {
  QFont changed = font();
  changed.setStrikeOut(on);
  applyFont(changed);
}

void WindowControl::applyFont(QFont changed) {
  // Every attribute counts as set, so the window's font never leaks into the control.
  changed.setPointSizeF(fontSize_);
  changed.setBold(changed.bold());
  changed.setItalic(changed.italic());
  changed.setUnderline(changed.underline());
  changed.setStrikeOut(changed.strikeOut());
  setFont(changed);
  fitToText();
}

void WindowControl::setForeColor(qint32 colour) {
  foreColor_ = colour;
  applyPalette();
}

void WindowControl::setBackColor(qint32 colour) {
  backColor_ = colour;
  applyPalette();
}

void WindowControl::setBackStyle(int style) {
  if (!isLabel()) return;
  backStyle_ = style == kTransparent ? kTransparent : kOpaque;
  applyPalette();
}

void WindowControl::applyPalette() {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, colourOf(foreColor_, false));
  colours.setColor(QPalette::Window, colourOf(backColor_, false));
  setPalette(colours);
  setAutoFillBackground(backStyle_ == kOpaque);
}

void WindowControl::setText(const QString& text) {
  QLabel::setText(text);
  fitToText();
}

void WindowControl::setAutoSize(bool on) {
  if (kind_ == Kind::ValueBox) return;
  autoSize_ = on;
  fitToText();
}

void WindowControl::setAlignment(int alignment) {
  if (!isLabel() || alignment < kLeftJustify || alignment > kCenter) return;
  alignment_ = alignment;
  static constexpr Qt::Alignment kHorizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
  QLabel::setAlignment(kHorizontal[alignment] | Qt::AlignTop);
}

void WindowControl::fitToText() {
  if (!autoSize_ || kind_ != Kind::Label) return;
  const QFontMetrics metrics(font());
  const QSize size = metrics.size(Qt::TextSingleLine, text());
  const int width = static_cast<int>(pixelsToTwips(size.width()));
  // The layout keeps a right-aligned label's right edge and a centred one's middle, so the
  // size change keeps them too (else the label drifts by its width on every start).
  int left = left_;
  if (alignment_ == kRightJustify) left = left_ + width_ - width;
  if (alignment_ == kCenter) left = left_ + (width_ - width) / 2;
  Move(left, top_, width, static_cast<int>(pixelsToTwips(size.height())));
}

}  // namespace korvian
