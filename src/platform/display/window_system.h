#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace korvian {

// A window of any program on the display; 0 = none.
using WindowHandle = quintptr;

// Titles are read up to this many characters.
inline constexpr int kWindowTitleLength = 127;

// A top-level window that the window manager manages.
struct ClientWindow {
  WindowHandle handle = 0;
  QString title;           // at most kWindowTitleLength characters
  bool hasParent = false;  // a transient (dialog) of another window
};

// Other programs' windows, synthetic input and global hot keys on the display. Without a
// display every call answers "not available": 0, an empty list, false, nothing done.
class WindowSystem {
 public:
  using HotKeyHandler = std::function<void(quint32 keysym)>;

  virtual ~WindowSystem() = default;
  virtual bool available() const = 0;

  // The managed windows with their titles, topmost first; minimised windows included.
  virtual std::vector<ClientWindow> clientWindows() const = 0;
  // The window that has the focus; 0 when none is known.
  virtual WindowHandle activeWindow() const = 0;
  // Restores a minimised window and asks the window manager to raise and focus it.
  virtual bool activate(WindowHandle window) = 0;

  // Another program's window: placed at a rectangle of the screen in pixels (its client area)
  // without activating it; put on top of the stack without moving it; minimised, and shown
  // normally again without activating it; asked to close (the program decides, no key goes to
  // whatever window has the focus); its title bar and frame taken off and given back.
  virtual bool placeWindow(WindowHandle window, const QRect& area) = 0;
  // The same with the rectangle for the whole window, its frame (title bar and borders) as the
  // window manager reports it included; without a known frame, the client area.
  virtual bool placeFrame(WindowHandle window, const QRect& outer) { return placeWindow(window, outer); }
  virtual bool raiseWindow(WindowHandle window) = 0;
  virtual bool iconify(WindowHandle window) = 0;
  virtual bool restore(WindowHandle window) = 0;
  virtual bool requestClose(WindowHandle window) = 0;
  virtual bool setDecorated(WindowHandle window, bool decorated) = 0;

  // The window's opacity 0..255 for a compositing manager; 255 removes the setting.
  virtual bool setOpacity(WindowHandle window, int alpha) = 0;
  // Whether a compositing manager runs (opacity shows only then).
  virtual bool compositing() const = 0;
  // Keeps a shown window out of taskbars and pagers.
  virtual bool skipTaskbar(WindowHandle window) = 0;

  // Presses or releases the key of a keysym in the window that has the focus; a keysym on the
  // shifted level of its key is typed with Shift held around it.
  virtual bool sendKey(quint32 keysym, bool press) = 0;
  // Moves the pointer to a position of the screen in pixels.
  virtual bool movePointer(int x, int y) = 0;
  // Presses or releases mouse button 1 (left), 2 (middle) or 3 (right).
  virtual bool sendButton(int button, bool press) = 0;

  // A global hot key: the key without modifiers reaches the handler whichever window has the
  // focus (NumLock and CapsLock do not matter). False when another program holds the key.
  virtual bool grabKey(quint32 keysym) = 0;
  virtual void ungrabKey(quint32 keysym) = 0;
  virtual void setHotKeyHandler(HotKeyHandler handler) = 0;
};

}  // namespace korvian
