#pragma once

// The first message box that shows up from now on, met as a user meets it: once the window
// manager shows it, `seen` looks at it (the window it opened over, the windows' stacking, a
// screenshot); then the user taps its default button on the screen, a real tap through the X
// server. The box runs its own event loop inside whatever shows it, so it is looked at from a
// timer.

#include "main/app/testing/small_screen_program.h"
#include "platform/display/x11_window_system.h"

#include <QAbstractButton>
#include <QApplication>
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

  void look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box->windowHandle() == nullptr || !box->windowHandle()->isExposed() ||
        stackingPlace(*box) < 0) {
      return;
    }
    watcher_.stop();
    box_ = box;
    text_ = box->text();
    seen_(*box);
    if (box_.isNull()) return;
    QAbstractButton* button = box->defaultButton();
    if (button == nullptr) button = box->buttons().value(0);
    if (button == nullptr) return;
    X11WindowSystem screen;
    const QPoint at = button->mapToGlobal(button->rect().center());
    tapped_ = screen.available() && screen.movePointer(at.x(), at.y()) && screen.sendButton(1, true) &&
              screen.sendButton(1, false);
  }

  std::function<void(QMessageBox&)> seen_;
  QTimer watcher_;
  QPointer<QMessageBox> box_;
  QString text_;
  bool tapped_ = false;
};

}  // namespace korvian::testing
