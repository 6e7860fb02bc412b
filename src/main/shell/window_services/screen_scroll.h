#pragma once

#include <QSize>

class QWidget;

namespace korvian {

// A window whose smallest size does not fit the screen gets its contents in a scroll area that
// fills it: the window then shrinks to the screen and every control is reached by scrolling.

// Whether a window of smallest outer size `smallest` needs scrolling in an area of `room`.
bool needsScrolling(const QSize& smallest, const QSize& room);

// Moves the window's layout and child widgets into a scroll area that fills the window; their
// smallest size moves with them. False (nothing changed) for a main window, one of Qt's
// standard dialogs (a file dialog, a message box ...) or one that scrolls already.
bool letContentsScroll(QWidget& window);

}  // namespace korvian
