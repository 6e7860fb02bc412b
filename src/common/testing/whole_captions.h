#pragma once

// Checks that a window shows its texts whole.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace korvian::testing {

// Whether a combo box shows its current text whole: the text fits the field its style gives the
// text (an editable box's line lies there), as wide as the text and as high as its letters.
inline bool comboShownWhole(const QComboBox& combo) {
  // The line and the style's text field keep a few pixels either side of the text.
  constexpr int kTextMargin = 2;
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.editable = combo.isEditable();
  option.frame = combo.hasFrame();
  option.currentText = combo.currentText();
  const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
  const QFontMetrics metrics = combo.fontMetrics();
  return metrics.horizontalAdvance(combo.currentText()) + 2 * kTextMargin <= field.width() &&
         metrics.tightBoundingRect(combo.currentText()).height() <= field.height();
}

// Whether a push button shows its caption whole: as wide as the text and the style's margins
// and frame (the least width some styles give every captioned button is no part of the caption).
// A button with a picture asks for its size hint.
inline bool pushButtonShownWhole(const QPushButton& button) {
  if (!button.icon().isNull() || button.text().isEmpty()) return button.width() >= button.sizeHint().width();
  QStyleOptionButton option;
  option.initFrom(&button);
  const QStyle& style = *button.style();
  const int rand = style.pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
                   2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
  return button.width() >= button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width() + rand;
}

// Whether a control's caption shows whole at its size: a wrapping label is tall enough for its
// text at its width; a group box holds its title and its content at their least size; a combo
// box and a push button show their texts whole; any other control is at least as wide as it asks
// to be.
inline bool shownWhole(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control); label && label->wordWrap()) {
    return label->heightForWidth(label->width()) <= label->height();
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(&control)) {
    const QSize braucht = box->minimumSizeHint();
    return box->width() >= braucht.width() && box->height() >= braucht.height();
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(&control)) return comboShownWhole(*combo);
  if (const auto* button = qobject_cast<const QPushButton*>(&control)) return pushButtonShownWhole(*button);
  return control.width() >= control.sizeHint().width();
}

// The part of a control the user must see: a one-line label's text where its alignment puts it
// (the rest of the label shows nothing), else the whole control; in its parent's coordinates.
inline QRect captionPart(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control); label && !label->wordWrap()) {
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                               label->sizeHint().boundedTo(label->size()), label->geometry());
  }
  return control.geometry();
}

// Whether a control (a label: its text) reaches beyond what the user can see of it: beyond a
// parent's edge (the
// content of a scroll area counts whole where its scroll bar may show), or, with its window,
// beyond the window's screen (its inside; the window manager's frame may stand over the edge).
inline bool endsOutside(const QWidget& control) {
  QRect part = captionPart(control);  // in the coordinates of `inner`'s parent
  const QWidget* inner = &control;
  for (const QWidget* outer = control.parentWidget(); outer != nullptr && !inner->isWindow();
       inner = outer, outer = outer->parentWidget()) {
    const auto* scroller = qobject_cast<const QAbstractScrollArea*>(outer->parentWidget());
    if (scroller != nullptr && scroller->viewport() == outer) {
      const QRect visible = outer->rect();
      const bool sideways = scroller->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
      const bool downwards = scroller->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
      const bool widthReached = sideways || (part.left() >= visible.left() && part.right() <= visible.right());
      const bool heightReached = downwards || (part.top() >= visible.top() && part.bottom() <= visible.bottom());
      if (!widthReached || !heightReached) return true;
      part = visible;
    } else if (!outer->rect().contains(part)) {
      return true;
    }
    part.translate(outer->pos());
  }
  const QWidget* shownWindow = control.window();
  const QScreen* screen = shownWindow->screen();
  return screen != nullptr && !screen->geometry().contains(shownWindow->geometry());
}

// The captions of the visible labels, buttons, group boxes and combo boxes of `window` that do
// not show whole, and of these and of its lines and lists those that reach beyond what the user
// sees, each with its control's object name.
inline QStringList cutCaptions(const QWidget& window) {
  QStringList cut;
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    if (!control->isVisible()) continue;
    const bool captioned = qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control) ||
                           qobject_cast<const QGroupBox*>(control) || qobject_cast<const QComboBox*>(control);
    const bool shown = captioned || qobject_cast<const QLineEdit*>(control) ||
                       qobject_cast<const QAbstractItemView*>(control);
    if ((captioned && !shownWhole(*control)) || (shown && endsOutside(*control))) {
      QString caption = control->property("text").toString();
      if (const auto* box = qobject_cast<const QGroupBox*>(control)) caption = box->title();
      if (const auto* combo = qobject_cast<const QComboBox*>(control)) caption = combo->currentText();
      cut.append(control->objectName() + QLatin1Char(':') + caption);
    }
  }
  return cut;
}

// The entries of a list that it does not show whole: their text wider or (wrapped at word breaks
// where the list wraps) higher than the field the style gives it in the entry's place, or the
// place reaching beyond the list's visible width.
inline QStringList cutEntries(const QListWidget& list) {
  QStringList cut;
  const QStyle& style = *list.style();
  const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  for (int row = 0; row < list.count(); ++row) {
    const QListWidgetItem& entry = *list.item(row);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = list.visualItemRect(&entry);
    option.text = entry.text();
    option.font = list.font();
    option.features = QStyleOptionViewItem::HasDisplay;
    if (list.wordWrap()) option.features |= QStyleOptionViewItem::WrapText;
    if ((entry.flags() & Qt::ItemIsUserCheckable) != 0) option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect field = style.subElementRect(QStyle::SE_ItemViewItemText, &option, &list).adjusted(margin, 0, -margin, 0);
    const int flags = list.wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QRect needs = list.fontMetrics().boundingRect(QRect(0, 0, field.width(), 1 << 20), flags, entry.text());
    if (needs.width() > field.width() || needs.height() > field.height() || option.rect.left() < 0 ||
        option.rect.right() >= list.viewport()->width()) {
      cut.append(list.objectName() + QLatin1Char(':') + entry.text());
    }
  }
  return cut;
}

}  // namespace korvian::testing
