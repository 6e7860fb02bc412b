#include "main/shell/notices/window_in_use.h"

#include <QApplication>

#include <utility>

namespace korvian {

namespace {

std::function<QWidget*()>& leadingRule() {
  static std::function<QWidget*()> rule;
  return rule;
}

}  // namespace

QWidget* windowInUse(QWidget* fallback) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (leadingRule()) {
    QWidget* leading = leadingRule()();
    if (leading != nullptr && leading->isVisible()) return leading;
  }
  return fallback;
}

void setLeadingWindow(std::function<QWidget*()> leading) { leadingRule() = std::move(leading); }

BoxParent::~BoxParent() {
  // The window manager gives the focus back as it likes (often to the window the box's window
  // belongs to by group); the user goes on where the box was opened.
  if (window_.isNull() || !window_->isVisible() || window_->isMinimized()) return;
  window_->raise();
  window_->activateWindow();
}

}  // namespace korvian
