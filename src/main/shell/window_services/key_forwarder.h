#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace korvian {

// Forwards the key presses of a window and its controls to the main window's key handler as
// virtual key codes and shift state (see virtualKeyOf, shiftStateOf), before the controls see
// them. Keys without a code, and every key while a text box of the window has the focus, stay
// with the window.
class KeyForwarder : public QObject {
 public:
  using KeyDown = std::function<void(int keyCode, int shift)>;

  // Watches `window` (and is owned by it).
  KeyForwarder(QWidget& window, KeyDown keyDown);

  // While paused the keys stay with the focused control (a text box that takes typing).
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  KeyDown keyDown_;
  bool paused_ = false;
};

}  // namespace korvian
