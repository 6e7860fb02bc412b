#include "common/run/user_input_pause.h"

#include <QCoreApplication>
#include <QEvent>

namespace korvian {

namespace {

int pausesRunning = 0;
bool endAsked = false;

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
      return true;
    default:
      return false;
  }
}

}  // namespace

UserInputPause::UserInputPause() {
  ++pausesRunning;
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

UserInputPause::~UserInputPause() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
  --pausesRunning;
}

bool UserInputPause::running() { return pausesRunning > 0; }

void UserInputPause::setEndPending(bool pending) { endAsked = pending; }

bool UserInputPause::endPending() { return endAsked; }

bool UserInputPause::eventFilter(QObject* watched, QEvent* event) {
  // Events from the window system come spontaneous; the program's own (a click() it makes) do
  // not.
  if (event->spontaneous() && isUserInput(event->type())) return true;
  // A close reaches a window's handle spontaneous whoever asked for it; the widget then gets it
  // spontaneous only when the window manager asked (the user), and refused it stays open.
  if (event->type() == QEvent::Close && event->spontaneous() && watched->isWidgetType()) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace korvian
