/*
 * Decides from a control's Qt class and state whether typed keys go into it; a null, disabled or
 * read-only control and other classes give false.
 */
#include "main/shell/window_services/text_entry.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace korvian {

bool takesTyping(const QWidget* control) {
  if (control == nullptr || !control->isEnabled()) return false;
  // None of these five classes derives from another, so their order does not matter.
  if (const auto* box = qobject_cast<const QLineEdit*>(control)) return !box->isReadOnly();
  if (const auto* list = qobject_cast<const QComboBox*>(control)) return list->isEditable();
  if (const auto* number = qobject_cast<const QAbstractSpinBox*>(control)) return !number->isReadOnly();
  if (const auto* area = qobject_cast<const QPlainTextEdit*>(control)) return !area->isReadOnly();
  if (const auto* area = qobject_cast<const QTextEdit*>(control)) return !area->isReadOnly();
  return false;
}

}  // namespace korvian
