#pragma once

// The first message box that shows up from now on, met as a user meets it: once the window
// manager shows it, `seen` looks at it (the window it opened over, the windows' stacking, a
// screenshot); then the user taps its default button on the screen, a real tap through the X
// server, and taps again now and then while the box stays (on a busy machine a tap can come
// before the window manager has placed the box where it is drawn). The box runs its own event
// loop inside whatever shows it, so it is looked at from a timer.

#include "main/app/testing/small_screen_program.h"
#include "platform/display/x11_window_system.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <utility>

namespace korvian::testing {

class BoxTap {
 public:
  explicit BoxTap(std::function<void(QMessageBox&)> seen) : seen_(std::move(seen)) {
    QObject::connect(&watcher_, &QTimer::timeout, [this] { look(); });
    watcher_.start(kWatchMs);
  }

  // The box was seen and its button tapped.
  bool tapped() const { return tapped_; }
  // The box was tapped and has gone.
  bool closed() const { return tapped_ && (box_.isNull() || !box_->isVisible()); }
  // The box's text.
  const QString& text() const { return text_; }

 private:
  static constexpr int kWatchMs = 20;
  static constexpr int kTapAgainMs = 3000;  // a user's patience with a box that stays

  void look() {
    if (met_) {
      tapAgainWhileShown();
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box->windowHandle() == nullptr || !box->windowHandle()->isExposed() ||
        stackingPlace(*box) < 0) {
      return;
    }
    met_ = true;
    box_ = box;
    text_ = box->text();
    seen_(*box);
    if (box_.isNull()) {
      watcher_.stop();
      return;
    }
    tap();
  }

  void tapAgainWhileShown() {
    if (box_.isNull() || !box_->isVisible()) {
      watcher_.stop();
      return;
    }
    if (lastTap_.isValid() && lastTap_.hasExpired(kTapAgainMs)) tap();
  }

  void tap() {
    QAbstractButton* button = box_->defaultButton();
    if (button == nullptr) button = box_->buttons().value(0);
    if (button == nullptr) {
      watcher_.stop();
      return;
    }
    X11WindowSystem screen;
    const QPoint at = button->mapToGlobal(button->rect().center());
    lastTap_.start();
    tapped_ = (screen.available() && screen.movePointer(at.x(), at.y()) && screen.sendButton(1, true) &&
               screen.sendButton(1, false)) ||
              tapped_;
  }

  std::function<void(QMessageBox&)> seen_;
  QTimer watcher_;
  QElapsedTimer lastTap_;
  bool met_ = false;  // the first box was seen: no later one is tapped
  QPointer<QMessageBox> box_;
  QString text_;
  bool tapped_ = false;
};

}  // namespace korvian::testing
