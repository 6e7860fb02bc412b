#pragma once

#include "main/shell/window_services/window_service_targets.h"
#include "platform/display/window_system.h"

#include <vector>

namespace korvian {

// Global hot keys (MsgHookProc.AddHotKey, RemoveHotKeys, HotKeyProc): a registered key pressed
// while any window has the focus reaches the key handler with its key code and shift state 0.
class HotKeys {
 public:
  static constexpr int kMaxHotKeys = 255;

  HotKeys(const WindowServiceTargets& targets, WindowSystem& windows);
  ~HotKeys();
  HotKeys(const HotKeys&) = delete;
  HotKeys& operator=(const HotKeys&) = delete;

  // Registers a virtual key without modifiers; a key another program holds is silently not
  // added.
  void AddHotKey(int keyCode);
  // Gives every registered key back.
  void RemoveHotKeys();
  // The registered key codes in their order.
  std::vector<int> keyCodes() const;

 private:
  struct Entry {
    quint32 keysym;
    int keyCode;
  };
  void HotKeyProc(quint32 keysym);

  const WindowServiceTargets& targets_;
  WindowSystem& windows_;
  std::vector<Entry> table_;
  bool installed_ = false;
};

}  // namespace korvian
