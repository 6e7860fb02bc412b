#pragma once

#include "main/designs/dimming/dimming_host.h"

#include <functional>

namespace korvian {

class WindowServices;
class WindowSystem;

// The dimming window's neighbours in the program: the window services over the display and the
// instrument window's key handling.
class WindowServicesDimmingHost : public DimmingHost {
 public:
  using KeyHandler = std::function<void(int keyCode, int shift)>;
  WindowServicesDimmingHost(WindowServices& services, WindowSystem& windows, QWidget& instrumentWindow,
                            KeyHandler keys);

  QPoint pointer() const override;
  QRect screenArea() override;
  QRect instrumentWindowArea() override;
  bool compositing() const override;
  void skipTaskbar(QWidget& window) override;
  void FensterAlpha(QWidget& window, qint32 colourKey, int alpha, int flags) override;
  void rememberForeground() override;
  void NaviVordergrund(int steps) override;
  void Form_KeyDown(int keyCode, int shift) override;
  int drawingQuality() const override;

 private:
  WindowServices& services_;
  WindowSystem& windows_;
  QWidget& instrumentWindow_;
  KeyHandler keys_;
};

}  // namespace korvian
