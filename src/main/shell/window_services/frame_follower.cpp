/*
 * Reports changes of a window's outer rectangle, including those for which Qt sends no event.
 * Events of the window start a limited run of timer looks; each look compares the rectangle with
 * the last one seen and calls back on a difference.
 */
#include "main/shell/window_services/frame_follower.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace korvian {
namespace {

// One side beyond this many pixels makes the whole set of margins count as unknown.
constexpr int kWidestFrame = 64;

}  // namespace

QMargins knownFrameMargins(const QWidget& window) {
  const QWindow* shown = window.windowHandle();
  // A widget without a native window has no frame to ask for yet.
  if (shown == nullptr) return {};
  const QMargins margins = shown->frameMargins();
  for (const int width : {margins.left(), margins.top(), margins.right(), margins.bottom()}) {
    if (width < 0 || width > kWidestFrame) return {};
  }
  return margins;
}

QRect knownOuterRect(const QWidget& window) { return window.geometry().marginsAdded(knownFrameMargins(window)); }

FrameFollower::FrameFollower(QWidget& window, std::function<void()> changed, QObject* parent)
    : QObject(parent), window_(window), changed_(std::move(changed)), seen_(knownOuterRect(window)) {
  again_.setInterval(kFrameLookMs);
  connect(&again_, &QTimer::timeout, this, &FrameFollower::look);
  window.installEventFilter(this);
  lookAgainForAWhile();
}

bool FrameFollower::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      // After the window's own handling, which sets its new geometry.
      QTimer::singleShot(0, this, &FrameFollower::look);
      lookAgainForAWhile();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// Starts the count afresh: 100 looks at 50 ms, about five seconds after the latest event.
void FrameFollower::lookAgainForAWhile() {
  looksLeft_ = kFrameLooks;
  again_.start();
}

void FrameFollower::look() {
  if (--looksLeft_ <= 0) again_.stop();
  const QRect now = knownOuterRect(window_);
  if (now == seen_) return;
  // Stored before the callback, so a look that happens during it doesn't report the same rectangle
  // again.
  seen_ = now;
  changed_();
}

}  // namespace korvian
