#pragma once

#include "platform/display/window_system.h"

#include <QAbstractNativeEventFilter>

#include <map>
#include <memory>
#include <set>

namespace korvian {

// The window layer over the X display that Qt's xcb platform opened (EWMH properties, XTest,
// key grabs on the root window). On any other Qt platform it is not available.
class X11WindowSystem : public WindowSystem, private QAbstractNativeEventFilter {
 public:
  // Needs the application object; takes its display when it runs on xcb.
  X11WindowSystem();
  ~X11WindowSystem() override;
  X11WindowSystem(const X11WindowSystem&) = delete;
  X11WindowSystem& operator=(const X11WindowSystem&) = delete;

  bool available() const override;
  std::vector<ClientWindow> clientWindows() const override;
  WindowHandle activeWindow() const override;
  bool activate(WindowHandle window) override;
  bool placeWindow(WindowHandle window, const QRect& area) override;
  bool placeFrame(WindowHandle window, const QRect& outer) override;
  bool raiseWindow(WindowHandle window) override;
  bool iconify(WindowHandle window) override;
  bool restore(WindowHandle window) override;
  bool requestClose(WindowHandle window) override;
  bool setDecorated(WindowHandle window, bool decorated) override;
  bool setOpacity(WindowHandle window, int alpha) override;
  bool compositing() const override;
  bool skipTaskbar(WindowHandle window) override;
  bool sendKey(quint32 keysym, bool press) override;
  bool movePointer(int x, int y) override;
  bool sendButton(int button, bool press) override;
  bool grabKey(quint32 keysym) override;
  void ungrabKey(quint32 keysym) override;
  void setHotKeyHandler(HotKeyHandler handler) override { hotKeyHandler_ = std::move(handler); }

 private:
  struct Display;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  // The modifier combinations a hot key is grabbed with: none, NumLock, CapsLock, both.
  std::vector<quint16> lockCombinations() const;

  std::unique_ptr<Display> display_;
  std::map<quint8, quint32> grabbedKeys_;  // key code -> keysym
  std::set<quint32> pressedKeys_;          // keysyms held down by sendKey
  HotKeyHandler hotKeyHandler_;
};

}  // namespace korvian
