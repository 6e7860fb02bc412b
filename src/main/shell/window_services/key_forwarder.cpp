#include "main/shell/window_services/key_forwarder.h"

#include "main/shell/window_services/text_entry.h"
#include "main/shell/window_services/virtual_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace korvian {

KeyForwarder::KeyForwarder(QWidget& window, KeyDown keyDown)
    : QObject(&window), window_(&window), keyDown_(std::move(keyDown)) {
  // The focused control gets a key first; the application's filter sees it before that.
  QCoreApplication::instance()->installEventFilter(this);
}

bool KeyForwarder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !keyDown_ || paused_) return false;
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (widget == nullptr || window_ == nullptr || widget->window() != window_) return false;
  // Typing into a text box goes to the box alone (a key it leaves over passes its parents too).
  if (takesTyping(window_->focusWidget())) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const std::optional<int> code = virtualKeyOf(key->key(), key->modifiers());
  if (!code) return false;
  keyDown_(*code, shiftStateOf(key->modifiers()));
  return true;
}

}  // namespace korvian
