#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace korvian {

// The window the user works in, over which a box, a question or a file dialog opens: the modal
// dialog in front, else the program's active window, else the window that leads while none of
// the program's windows is active (see setLeadingWindow), else `fallback`.
QWidget* windowInUse(QWidget* fallback);

// Names the window that leads while none of the program's windows is active (the map window
// while guidance runs); it answers null when none does. An empty rule leaves the fallback.
void setLeadingWindow(std::function<QWidget*()> leading);

// The window a box opens over, taken when the box is about to open; once the box has closed
// (this goes), that window is in front and active again, if it is still shown.
class BoxParent {
 public:
  explicit BoxParent(QWidget* fallback) : window_(windowInUse(fallback)) {}
  ~BoxParent();
  BoxParent(const BoxParent&) = delete;
  BoxParent& operator=(const BoxParent&) = delete;

  QWidget* get() const { return window_.data(); }

 private:
  QPointer<QWidget> window_;
};

}  // namespace korvian
