#pragma once

// Checks that a window shows its texts whole.

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace korvian::testing {

// Whether a control's caption shows whole at its size: a wrapping label is tall enough for its
// text at its width, any other control at least as wide as it asks to be.
inline bool shownWhole(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control); label && label->wordWrap()) {
    return label->heightForWidth(label->width()) <= label->height();
  }
  return control.width() >= control.sizeHint().width();
}

// The captions of the visible labels and buttons of `window` that do not show whole, each with
// its control's object name.
inline QStringList cutCaptions(const QWidget& window) {
  QStringList cut;
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    const bool captioned = qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control);
    if (control->isVisible() && captioned && !shownWhole(*control)) {
      cut.append(control->objectName() + QLatin1Char(':') + control->property("text").toString());
    }
  }
  return cut;
}

}  // namespace korvian::testing
