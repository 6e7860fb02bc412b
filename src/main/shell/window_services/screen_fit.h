#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QTimer>

class QWidget;

namespace korvian {

// The car PC has one small screen: every window opens inside the monitor nearest to it and
// fits it. A window larger than the screen shrinks to it (never below its minimum size) and
// one beside or above the screen moves onto it; the designed size holds where the screen is
// larger.

// Where a window of outer rectangle `frame` goes inside `area`: shrunk to at most the area's
// size and no less than `smallest` (both outer sizes), then moved inside it; where it is still
// larger, its top-left corner lies at the area's. An empty area leaves `frame` as it is.
QRect fittedFrame(const QRect& frame, const QRect& area, const QSize& smallest = {});

// The available area (without panels) of the screen nearest to the rectangle, in global
// pixels; the primary screen's when none is near; empty without screens.
QRect availableAreaNear(const QRect& frame);

// The frame's widths around the window's inner area; for a window not framed yet those of
// another framed window, as the window manager will frame it alike.
QMargins expectedFrameMargins(const QWidget& window);

// Fits a top-level window into the screen it opens on; one whose smallest size exceeds the
// screen gets its contents scrolled first. Minimized, maximized and full-screen windows stay as
// they are.
void fitWindowToScreen(QWidget& window);

// Fits every top-level window of the application as it is shown, and once more when the
// window manager has framed it.
class ScreenFitter : public QObject {
 public:
  explicit ScreenFitter(QObject* parent = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Fits a window shown before its frame was known again, once the frame is known.
  void fitWhenFramed(QWidget& window);
  void checkFrames();

  QSet<const QWidget*> unframed_;  // shown, the frame not known yet
  QSet<const QWidget*> toCentre_;  // dialogs to centre over their parent once framed
  QTimer frameCheck_;              // runs while a frame is not known
  int checksLeft_ = 0;
};

}  // namespace korvian
