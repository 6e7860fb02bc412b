#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>

class QWidget;

namespace korvian {

// A frame's widths as the window system knows them now (the widget's own frame geometry follows
// only when the window moves or resizes); none while the frame is not known or not believable
// (read while the window manager frames the window, they can be those of a frame not sized yet).
QMargins knownFrameMargins(const QWidget& window);

// Qt learns a window's frame from the window manager a moment after the window is shown or moved,
// often without an event of the window's own (the manager frames it in place): it is looked for
// this often and this long.
constexpr int kFrameLookMs = 50;
constexpr int kFrameLooks = 100;

// The window's inner area grown by its known frame.
QRect knownOuterRect(const QWidget& window);

// Follows a window's outer rectangle: `changed` runs whenever it differs from the one seen last;
// after each show, move, resize or state change of the window it is looked at again for a while.
class FrameFollower : public QObject {
 public:
  FrameFollower(QWidget& window, std::function<void()> changed, QObject* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void lookAgainForAWhile();
  void look();

  QWidget& window_;
  std::function<void()> changed_;
  QRect seen_;
  QTimer again_;
  int looksLeft_ = 0;
};

}  // namespace korvian
