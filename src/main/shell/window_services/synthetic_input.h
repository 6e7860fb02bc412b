#pragma once

#include "platform/display/window_system.h"

#include <QString>

#include <functional>

namespace korvian {

struct KeyStroke;

// Key presses and clicks for other programs: SystemAPI.AltTab, TastenSenden and Mausklick.
class SyntheticInput {
 public:
  // Waits the given milliseconds while events run (GPSWindow.Pause).
  using Wait = std::function<void(int ms)>;

  explicit SyntheticInput(WindowSystem& windows, Wait wait = {});

  // Alt held while Tab is pressed count times (at least once).
  void AltTab(int count);
  // Types a key string (see keyStrokesOf) into the window that has the focus, each key held for
  // delayMs. Modifiers are released after each key, also after an unknown key name.
  void TastenSenden(const QString& keys, int delayMs);
  // Clicks button 1 (left), 2 (right) or 4 (middle) at a screen point in twips, or where the
  // pointer is when both are -1; other buttons click nothing.
  void Mausklick(int button, int x, int y);

 private:
  void send(const KeyStroke& stroke, int delayMs);
  void virtualKey(int code, bool press);

  WindowSystem& windows_;
  Wait wait_;
};

}  // namespace korvian
