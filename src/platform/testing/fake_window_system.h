/*
 * Lets tests run window, input and hot-key code without a real display. The test fills the public
 * fields first, the code under test makes its requests, and the test then compares what was
 * recorded. Requests that take a window handle fail without a display or for handle 0, and leave
 * no trace then. They do not alter the windows list, which changes only when the test changes it.
 */
#pragma once

#include "platform/display/window_system.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace korvian::testing {

// A display held in memory: windows topmost first, and a record of every input and request.
// `display` false makes it answer like a machine without one.
class FakeWindowSystem : public WindowSystem {
 public:
  // One synthetic input: a key (keysym), a pointer move or a mouse button.
  struct Input {
    enum Kind { Key, Move, Button } kind;
    quint32 code = 0;  // keysym or button
    bool press = false;
    int x = 0;
    int y = 0;
    // Compares all fields, so an expected input must leave those its kind does not use at their
    // defaults: a key press is {Key, keysym, true} with x and y 0.
    bool operator==(const Input&) const = default;
  };

  bool available() const override { return display; }
  std::vector<ClientWindow> clientWindows() const override {
    // Counted even without a display, so that a test can tell how often the list was asked for.
    ++listReads;
    return display ? windows : std::vector<ClientWindow>{};
  }
  WindowHandle activeWindow() const override { return display ? active : 0; }
  bool activate(WindowHandle window) override {
    // The handle is not looked up in windows, so any nonzero one is accepted.
    if (!display || window == 0) return false;
    activated.push_back(window);
    active = window;
    return true;
  }
  bool placeWindow(WindowHandle window, const QRect& area) override {
    if (!display || window == 0) return false;
    placed.push_back({window, area});
    return true;
  }
  bool raiseWindow(WindowHandle window) override {
    if (!display || window == 0) return false;
    raised.push_back(window);
    return true;
  }
  bool iconify(WindowHandle window) override {
    if (!display || window == 0) return false;
    iconic.insert(window);
    return true;
  }
  bool restore(WindowHandle window) override {
    if (!display || window == 0) return false;
    iconic.erase(window);
    return true;
  }
  bool requestClose(WindowHandle window) override {
    if (!display || window == 0) return false;
    closeRequests.push_back(window);
    return true;
  }
  bool setDecorated(WindowHandle window, bool decorated) override {
    if (!display || window == 0) return false;
    if (decorated) {
      undecorated.erase(window);
    } else {
      undecorated.insert(window);
    }
    return true;
  }
  bool setOpacity(WindowHandle window, int alpha) override {
    if (!display || window == 0) return false;
    // Only translucent windows have an entry: alpha 128 is stored, while 255 or more erases it, so
    // a missing entry means opaque.
    if (alpha >= 255) {
      opacity.erase(window);
    } else {
      opacity[window] = alpha;
    }
    return true;
  }
  bool compositing() const override { return display && compositor; }
  bool skipTaskbar(WindowHandle window) override {
    if (!display || window == 0) return false;
    skippingTaskbar.insert(window);
    return true;
  }
  bool sendKey(quint32 keysym, bool press) override {
    if (!display) return false;
    inputs.push_back({Input::Key, keysym, press});
    return true;
  }
  bool movePointer(int x, int y) override {
    if (!display) return false;
    inputs.push_back({Input::Move, 0, false, x, y});
    return true;
  }
  bool sendButton(int button, bool press) override {
    if (!display) return false;
    inputs.push_back({Input::Button, static_cast<quint32>(button), press});
    return true;
  }
  bool grabKey(quint32 keysym) override {
    // A key can be grabbed once until ungrabKey frees it; one in heldElsewhere is refused as if
    // another program had it.
    if (!display || heldElsewhere.contains(keysym) || grabbed.contains(keysym)) return false;
    grabbed.insert(keysym);
    return true;
  }
  void ungrabKey(quint32 keysym) override { grabbed.erase(keysym); }
  void setHotKeyHandler(HotKeyHandler handler) override { hotKeyHandler = std::move(handler); }

  // A key press anywhere on the display: the hot-key handler sees it when the key is grabbed.
  bool pressKeyAnywhere(quint32 keysym) {
    // The handler runs inside this call, so its effects can be checked as soon as it returns.
    if (!grabbed.contains(keysym) || !hotKeyHandler) return false;
    hotKeyHandler(keysym);
    return true;
  }

  struct Placement {
    WindowHandle window;
    QRect area;
    bool operator==(const Placement&) const = default;
  };

  bool display = true;
  std::vector<Placement> placed;
  std::vector<WindowHandle> raised;
  std::set<WindowHandle> iconic;
  std::vector<WindowHandle> closeRequests;
  std::set<WindowHandle> undecorated;
  bool compositor = true;
  std::set<WindowHandle> skippingTaskbar;
  std::vector<ClientWindow> windows;
  WindowHandle active = 0;
  std::vector<WindowHandle> activated;
  std::map<WindowHandle, int> opacity;
  std::vector<Input> inputs;
  std::set<quint32> grabbed;
  // Filled by the test to make grabKey fail for these keysyms.
  std::set<quint32> heldElsewhere;
  HotKeyHandler hotKeyHandler;
  // Mutable because clientWindows is const yet counts its calls.
  mutable int listReads = 0;
};

}  // namespace korvian::testing
