#include "main/shell/languages/language_switch_event.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace korvian {

QEvent::Type languageSwitchedEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void announceLanguageSwitch() {
  // A window may close or open others while it takes its texts: the list is taken first and
  // each window looked at again before it gets the event.
  QList<QPointer<QWidget>> windows;
  for (QWidget* window : QApplication::topLevelWidgets()) windows.append(window);
  for (const QPointer<QWidget>& window : windows) {
    if (window.isNull()) continue;
    QEvent switched(languageSwitchedEvent());
    QApplication::sendEvent(window, &switched);
  }
}

}  // namespace korvian
