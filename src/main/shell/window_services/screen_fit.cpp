#include "main/shell/window_services/screen_fit.h"

#include "main/shell/window_services/frame_follower.h"
#include "main/shell/window_services/screen_scroll.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace korvian {
namespace {

// How far the point lies outside the rectangle, squared; 0 inside.
qint64 squaredDistance(const QRect& area, QPoint point) {
  const auto outside = [](qint64 value, qint64 low, qint64 high) {
    return value < low ? low - value : value > high ? value - high : 0;
  };
  const qint64 dx = outside(point.x(), area.left(), area.right());
  const qint64 dy = outside(point.y(), area.top(), area.bottom());
  return dx * dx + dy * dy;
}

// One edge of a window of `length` inside [low, low + room): kept where it fits, else moved in;
// a window longer than the room starts at its start.
int placedStart(int start, int length, int low, int room) {
  if (length >= room) return low;
  return std::clamp(start, low, low + room - length);
}

bool framed(const QWidget& window) { return !window.windowFlags().testFlag(Qt::FramelessWindowHint); }

// Windows the fitting looks after: windows and dialogs, not menus, tool tips or the desktop.
bool fittable(const QWidget& widget) {
  if (!widget.isWindow()) return false;
  const Qt::WindowType type = widget.windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet;
}

// Moves a framed window so that its frame's centre lies on that of its parent's window.
void centreOverParent(QWidget& window) {
  const QWidget* owner = window.parentWidget()->window();
  const QRect ownerFrame = knownOuterRect(*owner);
  QRect frame = knownOuterRect(window);
  frame.moveCenter(ownerFrame.center());
  window.move(frame.topLeft());
}

bool titleBarAboveScreen(const QWidget& window) {
  const QRect frame = knownOuterRect(window);
  const QRect area = availableAreaNear(frame);
  return !area.isEmpty() && frame.top() < area.top();
}

// A window that grew after it was placed (its contents filled in) can reach past the screen.
bool beyondScreen(const QWidget& window) {
  const QRect frame = knownOuterRect(window);
  const QRect area = availableAreaNear(frame);
  return !area.isEmpty() && !area.contains(frame);
}

}  // namespace

QRect fittedFrame(const QRect& frame, const QRect& area, const QSize& smallest) {
  if (area.isEmpty()) return frame;
  const QSize size = frame.size().boundedTo(area.size()).expandedTo(smallest);
  return {placedStart(frame.left(), size.width(), area.left(), area.width()),
          placedStart(frame.top(), size.height(), area.top(), area.height()), size.width(), size.height()};
}

QRect availableAreaNear(const QRect& frame) {
  const QScreen* nearest = nullptr;
  qint64 nearestDistance = std::numeric_limits<qint64>::max();
  for (const QScreen* screen : QGuiApplication::screens()) {
    const qint64 distance = squaredDistance(screen->geometry(), frame.center());
    if (distance < nearestDistance) {
      nearest = screen;
      nearestDistance = distance;
    }
  }
  if (nearest == nullptr) nearest = QGuiApplication::primaryScreen();
  return nearest != nullptr ? nearest->availableGeometry() : QRect();
}

QMargins expectedFrameMargins(const QWidget& window) {
  if (!framed(window)) return {};
  const QMargins own = knownFrameMargins(window);
  if (!own.isNull()) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible() || !framed(*other) || !fittable(*other)) continue;
    const QMargins seen = knownFrameMargins(*other);
    if (!seen.isNull()) return seen;
  }
  // No window framed yet: a title bar as the style draws one; the fitting is done again once
  // the window manager has framed the window.
  return {0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), 0, 0};
}

void fitWindowToScreen(QWidget& window) {
  if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QMargins margins = expectedFrameMargins(window);
  const QRect frame = window.geometry().marginsAdded(margins);
  const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
  const QRect area = availableAreaNear(frame);
  if (needsScrolling(window.minimumSize() + extra, area.size())) letContentsScroll(window);
  const QRect fitted = fittedFrame(frame, area, window.minimumSize() + extra);
  // Size and place in one request, by the inner area: a resize and a frame move one after the
  // other can reach the window manager with the move carrying the old size, and the widget's
  // own frame can be out of date.
  if (fitted != frame) window.setGeometry(fitted.marginsRemoved(margins));
}

ScreenFitter::ScreenFitter(QObject* parent) : QObject(parent) {
  frameCheck_.setInterval(kFrameLookMs);
  connect(&frameCheck_, &QTimer::timeout, this, &ScreenFitter::checkFrames);
}

bool ScreenFitter::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return QObject::eventFilter(watched, event);
  QWidget& widget = *static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::Show: {
      if (!fittable(widget)) break;
      // A dialog not placed by its code centres itself over its parent right after this event;
      // the fitting's move must not count as a placement, or it would stay where the fitting
      // put it (a message box at the screen's corner). The window manager may still place it
      // by its own rule: once framed, it is centred over its parent again.
      const bool placedByItsCode = widget.testAttribute(Qt::WA_Moved);
      fitWindowToScreen(widget);
      const bool dialog = qobject_cast<QDialog*>(&widget) != nullptr;
      if (dialog) widget.setAttribute(Qt::WA_Moved, placedByItsCode);
      if (framed(widget) && knownFrameMargins(widget).isNull()) {
        unframed_.insert(&widget);
        if (dialog && !placedByItsCode && widget.parentWidget() != nullptr) toCentre_.insert(&widget);
        checksLeft_ = kFrameLooks;
        frameCheck_.start();
      }
      break;
    }
    case QEvent::Move:
    case QEvent::Resize:
      if (unframed_.contains(&widget)) {
        fitWhenFramed(widget);
      } else if (widget.isVisible() && fittable(widget) &&
                 (titleBarAboveScreen(widget) || (event->type() == QEvent::Resize && beyondScreen(widget)))) {
        // Placed again later (by its own code or on framing): a title bar above the screen
        // could never be reached; grown later: its edge would lie off the screen. Fitted once
        // the events of that placing have run.
        const bool grown = event->type() == QEvent::Resize;
        QTimer::singleShot(0, &widget, [window = &widget, grown] {
          if (window->isVisible() && (titleBarAboveScreen(*window) || (grown && beyondScreen(*window)))) {
            fitWindowToScreen(*window);
          }
        });
      }
      break;
    case QEvent::Hide:
    case QEvent::Destroy:
      unframed_.remove(&widget);
      toCentre_.remove(&widget);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void ScreenFitter::fitWhenFramed(QWidget& window) {
  if (!unframed_.contains(&window) || knownFrameMargins(window).isNull()) return;
  unframed_.remove(&window);
  if (toCentre_.remove(&window)) centreOverParent(window);
  fitWindowToScreen(window);
}

void ScreenFitter::checkFrames() {
  for (QWidget* window : QApplication::topLevelWidgets()) fitWhenFramed(*window);
  if (unframed_.isEmpty() || --checksLeft_ <= 0) frameCheck_.stop();
}

}  // namespace korvian
