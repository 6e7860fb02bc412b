#include "common/run/user_input_pause.h"

#include <QCoreApplication>
#include <QEvent>

namespace korvian {

namespace {

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

}  // namespace

UserInputPause::UserInputPause() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

UserInputPause::~UserInputPause() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

bool UserInputPause::eventFilter(QObject* watched, QEvent* event) {
  // Events from the window system come spontaneous; the program's own (a close() at its end,
  // a click() it makes) do not.
  if (event->spontaneous() && isUserInput(event->type())) return true;
  return QObject::eventFilter(watched, event);
}

}  // namespace korvian
