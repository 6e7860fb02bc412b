/*
 * Works on other programs' windows over the X connection that Qt already has: xcb carries
 * properties, client messages and grabs, Xlib the key lookups and the XTest input. Without an X11
 * platform display_ stays null, and the public calls test it first. Most window changes are
 * requests to the window manager, so true means sent, not carried out. A hot key runs from grabKey
 * through the native event filter to the handler. The destructor gives back the grabbed keys and
 * releases the pressed ones.
 */
#include "platform/display/x11_window_system.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMargins>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace korvian {
namespace {

// 32-bit units asked for a title: enough bytes for kWindowTitleLength characters of UTF-8.
constexpr quint32 kTitleUnits = (4 * kWindowTitleLength + 3) / 4 + 1;
// 32-bit units asked for the window list.
constexpr quint32 kListUnits = 1 << 16;
// The iconic value of WM_STATE, used both to recognise a minimised window and to ask for
// minimising.
constexpr quint32 kIconicState = 3;
// The source indication of the window manager hints for pagers and other tools acting directly for
// the user.
constexpr quint32 kSourcePager = 2;

// xcb allocates replies and errors with malloc, so they have to go to free and not to delete.
struct FreeDeleter {
  void operator()(void* pointer) const { std::free(pointer); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeDeleter>;

// Empty for a missing property or one that is not made of bytes. The text ends at the first zero
// byte, and a type other than UTF8_STRING is read as Latin-1.
QString titleText(const xcb_get_property_reply_t* reply, xcb_atom_t utf8) {
  if (reply == nullptr || reply->format != 8) return {};
  const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
  QByteArray text(bytes, xcb_get_property_value_length(reply));
  const qsizetype end = text.indexOf('\0');
  if (end >= 0) text.truncate(end);
  const QString decoded =
      reply->type == utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text);
  // The fetch of 128 units covers 512 bytes, while 127 characters need at most 508. A character
  // cut at the end of the fetch therefore lies beyond what is kept.
  return decoded.left(kWindowTitleLength);
}

}  // namespace

// Both connection handles belong to Qt, so this has no destructor that would close them.
struct X11WindowSystem::Display {
  ::Display* xlib = nullptr;
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  int screen = 0;
  // Filled from const methods. An atom keeps its number as long as the server runs, so entries
  // need no refreshing.
  mutable QHash<QByteArray, xcb_atom_t> atoms;

  // Only the first question for a name costs a round trip; later ones are answered from the cache.
  xcb_atom_t atom(const char* name) const {
    const QByteArray key(name);
    const auto found = atoms.constFind(key);
    if (found != atoms.constEnd()) return *found;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<quint16>(key.size()), name);
    std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    atoms.insert(key, value);
    return value;
  }

  // The length is counted in 32-bit units, not bytes. No error slot is passed, so a window that
  // has vanished meanwhile simply gives a null reply, which the callers test for.
  PropertyReply property(xcb_window_t window, xcb_atom_t name, quint32 units) const {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, name, XCB_ATOM_ANY, 0, units);
    return PropertyReply(xcb_get_property_reply(connection, cookie, nullptr));
  }

  std::vector<xcb_window_t> windowList(xcb_atom_t name) const {
    const PropertyReply reply = property(root, name, kListUnits);
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_WINDOW) return {};
    const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 12 bytes are 3 windows. The two pointers select the vector's
    // range constructor.
    return {first, first + xcb_get_property_value_length(reply.get()) / 4};
  }

  // Gives 0 for a missing, too short or differently sized value. The type is not tested because a
  // window id and a WM_STATE are read through here as well.
  quint32 cardinal(xcb_window_t window, xcb_atom_t name) const {
    const PropertyReply reply = property(window, name, 1);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
  }

  // Sent to the root window with the substructure masks, which is how the window manager receives
  // requests; the window concerned is named inside the event. Values left out of data are 0.
  void clientMessage(xcb_window_t window, xcb_atom_t type, std::array<quint32, 5> data) const {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // The event has no reply, so it could otherwise wait in the output buffer. This flush also
    // carries out requests queued just before it, which activate relies on.
    xcb_flush(connection);
  }
};

X11WindowSystem::X11WindowSystem() {
  auto* application = qGuiApp;
  auto* x11 = application == nullptr
                  ? nullptr
                  : application->nativeInterface<QNativeInterface::QX11Application>();
  // Platforms other than X11 have no such interface. Returning here leaves display_ null and no
  // event filter installed, and the destructor goes by the same test.
  if (x11 == nullptr || x11->display() == nullptr || x11->connection() == nullptr) return;
  display_ = std::make_unique<Display>();
  display_->xlib = x11->display();
  display_->connection = x11->connection();
  display_->screen = DefaultScreen(display_->xlib);
  display_->root = static_cast<xcb_window_t>(RootWindow(display_->xlib, display_->screen));
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowSystem::~X11WindowSystem() {
  if (!display_) return;
  // The filter goes first, so no hot key reaches the handler during the clean-up. The loop after
  // it ends because ungrabKey erases the entry it is given.
  QCoreApplication::instance()->removeNativeEventFilter(this);
  while (!grabbedKeys_.empty()) ungrabKey(grabbedKeys_.begin()->second);
  // No key of ours stays down after the program.
  const std::set<quint32> pressed = pressedKeys_;
  // Runs over a copy because sendKey erases from pressedKeys_.
  for (const quint32 keysym : pressed) sendKey(keysym, false);
}

bool X11WindowSystem::available() const { return display_ != nullptr; }

std::vector<ClientWindow> X11WindowSystem::clientWindows() const {
  if (!display_) return {};
  const Display& x = *display_;
  // The stacking list runs from bottom to top, hence the reversal below. The fallback list is in
  // the order of mapping, so reversed it starts with the newest window.
  std::vector<xcb_window_t> stacking = x.windowList(x.atom("_NET_CLIENT_LIST_STACKING"));
  if (stacking.empty()) stacking = x.windowList(x.atom("_NET_CLIENT_LIST"));
  std::reverse(stacking.begin(), stacking.end());

  // All requests first, then the replies: one round trip for the whole list.
  struct Pending {
    xcb_get_property_cookie_t netName, name, transient;
  };
  // Atoms are looked up before the loop, as a lookup that waits for its reply would break up the
  // batch of requests.
  const xcb_atom_t netWmName = x.atom("_NET_WM_NAME");
  const xcb_atom_t utf8 = x.atom("UTF8_STRING");
  std::vector<Pending> pending;
  pending.reserve(stacking.size());
  for (const xcb_window_t window : stacking) {
    // Asking for the type UTF8_STRING makes the server return no value when the property has
    // another type; the title then comes from WM_NAME.
    pending.push_back({xcb_get_property(x.connection, 0, window, netWmName, utf8, 0, kTitleUnits),
                       xcb_get_property(x.connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0,
                                        kTitleUnits),
                       xcb_get_property(x.connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR,
                                        XCB_ATOM_WINDOW, 0, 1)});
  }
  std::vector<ClientWindow> windows;
  windows.reserve(stacking.size());
  for (std::size_t i = 0; i < stacking.size(); ++i) {
    // Each cookie is redeemed exactly once, in the order of the requests. A window closed since
    // the list was read gives null replies and stays in the result with an empty title.
    const PropertyReply netName(xcb_get_property_reply(x.connection, pending[i].netName, nullptr));
    const PropertyReply name(xcb_get_property_reply(x.connection, pending[i].name, nullptr));
    const PropertyReply transient(
        xcb_get_property_reply(x.connection, pending[i].transient, nullptr));
    ClientWindow window;
    window.handle = stacking[i];
    window.title = titleText(netName.get(), utf8);
    if (window.title.isEmpty()) window.title = titleText(name.get(), utf8);
    // The length is tested before the value is read, since an absent property gives a reply
    // without data. An id of 0 counts as no parent.
    window.hasParent = transient && transient->format == 32 &&
                       xcb_get_property_value_length(transient.get()) >= 4 &&
                       *static_cast<const xcb_window_t*>(xcb_get_property_value(transient.get())) != 0;
    windows.push_back(std::move(window));
  }
  return windows;
}

WindowHandle X11WindowSystem::activeWindow() const {
  if (!display_) return 0;
  return display_->cardinal(display_->root, display_->atom("_NET_ACTIVE_WINDOW"));
}

bool X11WindowSystem::activate(WindowHandle window) {
  if (!display_ || window == 0) return false;
  const Display& x = *display_;
  const auto target = static_cast<xcb_window_t>(window);
  // Mapping is how a minimised window returns to its normal state. It is queued ahead of the
  // activation, so the server gets the two in that order.
  if (x.cardinal(target, x.atom("WM_STATE")) == kIconicState) {
    xcb_map_window(x.connection, target);
  }
  // Source "pager": focus-stealing prevention honours a request that the user made there.
  x.clientMessage(target, x.atom("_NET_ACTIVE_WINDOW"), {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
  return true;
}

bool X11WindowSystem::placeWindow(WindowHandle window, const QRect& area) {
  if (!display_ || window == 0) return false;
  const Display& x = *display_;
  // Static gravity (the client area's own place), x, y, width and height given, from a pager.
  constexpr quint32 kStaticGravity = 10;
  constexpr quint32 kAllFields = 0xF << 8;
  // Gravity sits in the low byte, the bits for the four given fields from bit 8 and the source
  // from bit 12. Together that is 0x2F0A.
  const quint32 flags = kStaticGravity | kAllFields | (kSourcePager << 12);
  // The casts keep the bits of a negative position, which the receiver reads as signed again: -10
  // travels as 0xFFFFFFF6. Width and height are at least 1, as X has no windows of size 0.
  x.clientMessage(static_cast<xcb_window_t>(window), x.atom("_NET_MOVERESIZE_WINDOW"),
                  {flags, static_cast<quint32>(area.x()), static_cast<quint32>(area.y()),
                   static_cast<quint32>(std::max(area.width(), 1)), static_cast<quint32>(std::max(area.height(), 1))});
  return true;
}

bool X11WindowSystem::placeFrame(WindowHandle window, const QRect& outer) {
  if (!display_ || window == 0) return false;
  const Display& x = *display_;
  // _NET_FRAME_EXTENTS: left, right, top, bottom.
  constexpr quint32 kExtents = 4;
  const PropertyReply reply = x.property(static_cast<xcb_window_t>(window), x.atom("_NET_FRAME_EXTENTS"), kExtents);
  QMargins frame;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= static_cast<int>(4 * kExtents)) {
    const auto* extents = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle two extents change places. With
    // extents 2, 2, 30, 2 an outer rectangle of 800x600 at 0,0 becomes a client area of 796x568 at
    // 2,30. Without a usable reply the margins stay 0.
    frame = QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                     static_cast<int>(extents[3]));
  }
  return placeWindow(window, outer.marginsRemoved(frame));
}

bool X11WindowSystem::raiseWindow(WindowHandle window) {
  if (!display_ || window == 0) return false;
  const Display& x = *display_;
  constexpr quint32 kAbove = 0;
  // The second value would name a sibling to stack against; with 0 there, "above" means the top of
  // the whole stack.
  x.clientMessage(static_cast<xcb_window_t>(window), x.atom("_NET_RESTACK_WINDOW"), {kSourcePager, 0, kAbove, 0, 0});
  return true;
}

bool X11WindowSystem::iconify(WindowHandle window) {
  if (!display_ || window == 0) return false;
  const Display& x = *display_;
  x.clientMessage(static_cast<xcb_window_t>(window), x.atom("WM_CHANGE_STATE"), {kIconicState, 0, 0, 0, 0});
  return true;
}

// Mapping alone ends the minimised state. Unlike activate, this sends no request for the focus,
// and so it has to flush by itself.
bool X11WindowSystem::restore(WindowHandle window) {
  if (!display_ || window == 0) return false;
  xcb_map_window(display_->connection, static_cast<xcb_window_t>(window));
  xcb_flush(display_->connection);
  return true;
}

bool X11WindowSystem::requestClose(WindowHandle window) {
  if (!display_ || window == 0) return false;
  const Display& x = *display_;
  // This message has the time first and the source second, the reverse of _NET_ACTIVE_WINDOW.
  x.clientMessage(static_cast<xcb_window_t>(window), x.atom("_NET_CLOSE_WINDOW"),
                  {XCB_CURRENT_TIME, kSourcePager, 0, 0, 0});
  return true;
}

bool X11WindowSystem::setDecorated(WindowHandle window, bool decorated) {
  if (!display_ || window == 0) return false;
  const Display& x = *display_;
  // Motif hints: flags (decorations given), functions, decorations, input mode, status.
  constexpr quint32 kDecorationsGiven = 2;
  // The flag marks only the decorations field as valid, so the zeros in the other fields are
  // ignored. There 1 stands for all decorations and 0 for none.
  const std::array<quint32, 5> hints{kDecorationsGiven, 0, decorated ? 1U : 0U, 0, 0};
  const xcb_atom_t motif = x.atom("_MOTIF_WM_HINTS");
  xcb_change_property(x.connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), motif, motif, 32,
                      static_cast<quint32>(hints.size()), hints.data());
  xcb_flush(x.connection);
  return true;
}

bool X11WindowSystem::setOpacity(WindowHandle window, int alpha) {
  if (!display_ || window == 0) return false;
  const Display& x = *display_;
  const auto target = static_cast<xcb_window_t>(window);
  const xcb_atom_t opacity = x.atom("_NET_WM_WINDOW_OPACITY");
  if (alpha >= 255) {
    xcb_delete_property(x.connection, target, opacity);
  } else {
    // The multiplication repeats the byte in all four places, stretching 0..254 over the 32-bit
    // range: 128 becomes 0x80808080. A negative alpha counts as 0.
    const quint32 value = static_cast<quint32>(std::max(alpha, 0)) * 0x01010101U;
    xcb_change_property(x.connection, XCB_PROP_MODE_REPLACE, target, opacity, XCB_ATOM_CARDINAL,
                        32, 1, &value);
  }
  xcb_flush(x.connection);
  return true;
}

bool X11WindowSystem::skipTaskbar(WindowHandle window) {
  if (!display_ || window == 0) return false;
  const Display& x = *display_;
  const auto target = static_cast<xcb_window_t>(window);
  const xcb_atom_t state = x.atom("_NET_WM_STATE");
  const std::array<xcb_atom_t, 2> skip{x.atom("_NET_WM_STATE_SKIP_TASKBAR"), x.atom("_NET_WM_STATE_SKIP_PAGER")};
  // A window the window manager has not taken up yet reads its state from the property; one
  // it manages changes it on request.
  xcb_change_property(x.connection, XCB_PROP_MODE_APPEND, target, state, XCB_ATOM_ATOM, 32,
                      static_cast<quint32>(skip.size()), skip.data());
  constexpr quint32 kAdd = 1;
  // One request can carry two states, so both are added at once.
  x.clientMessage(target, state, {kAdd, skip[0], skip[1], kSourcePager, 0});
  xcb_flush(x.connection);
  return true;
}

bool X11WindowSystem::compositing() const {
  if (!display_) return false;
  // A compositing manager owns a selection named after its screen, _NET_WM_CM_S0 for screen 0. The
  // owner is asked for on every call, as the manager may start or end at any time.
  const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(display_->screen);
  const xcb_get_selection_owner_cookie_t cookie =
      xcb_get_selection_owner(display_->connection, display_->atom(name.constData()));
  std::unique_ptr<xcb_get_selection_owner_reply_t, FreeDeleter> reply(
      xcb_get_selection_owner_reply(display_->connection, cookie, nullptr));
  return reply && reply->owner != XCB_WINDOW_NONE;
}

bool X11WindowSystem::sendKey(quint32 keysym, bool press) {
  if (!display_) return false;
  ::Display* xlib = display_->xlib;
  const KeyCode code = XKeysymToKeycode(xlib, keysym);
  // No key of the current layout gives this keysym, so nothing is sent or recorded.
  if (code == 0) return false;
  const KeySym shiftKey = XK_Shift_L;
  // True only for a keysym found on the second level and not the first, such as "A" on the key of
  // "a". If the caller already holds the left Shift through sendKey, it is left alone.
  const bool shifted = XkbKeycodeToKeysym(xlib, code, 0, 0) != keysym &&
                       XkbKeycodeToKeysym(xlib, code, 0, 1) == keysym &&
                       !pressedKeys_.contains(static_cast<quint32>(shiftKey));
  const KeyCode shiftCode = XKeysymToKeycode(xlib, shiftKey);
  // Shift goes down before the key and comes up after it, so it is held for the whole stroke even
  // though press and release are separate calls.
  if (shifted && press) XTestFakeKeyEvent(xlib, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(xlib, code, press ? True : False, CurrentTime);
  if (shifted && !press) XTestFakeKeyEvent(xlib, shiftCode, False, CurrentTime);
  // Remembered so that the destructor can release what the caller has left down.
  if (press) {
    pressedKeys_.insert(keysym);
  } else {
    pressedKeys_.erase(keysym);
  }
  XFlush(xlib);
  return true;
}

bool X11WindowSystem::movePointer(int x, int y) {
  if (!display_) return false;
  XTestFakeMotionEvent(display_->xlib, display_->screen, x, y, CurrentTime);
  XFlush(display_->xlib);
  return true;
}

bool X11WindowSystem::sendButton(int button, bool press) {
  // Higher numbers are refused; X uses 4 and 5 for the wheel.
  if (!display_ || button < 1 || button > 3) return false;
  XTestFakeButtonEvent(display_->xlib, static_cast<unsigned>(button), press ? True : False,
                       CurrentTime);
  XFlush(display_->xlib);
  return true;
}

// A key grab matches only the exact modifier state, so a key has to be grabbed once for each
// combination of the two locks.
std::vector<quint16> X11WindowSystem::lockCombinations() const {
  quint16 numLock = 0;
  XModifierKeymap* map = XGetModifierMapping(display_->xlib);
  const KeyCode numLockCode = XKeysymToKeycode(display_->xlib, XK_Num_Lock);
  for (int modifier = 0; map != nullptr && numLockCode != 0 && modifier < 8; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      // NumLock has no fixed modifier, so its key is searched in the 8 rows of the map, each
      // max_keypermod codes long. Found in row 4 (Mod2) it gives 1 << 4 = 16, and the result is 0,
      // 16, 2 and 18.
      if (map->modifiermap[modifier * map->max_keypermod + k] == numLockCode) {
        numLock = static_cast<quint16>(1 << modifier);
      }
    }
  }
  if (map != nullptr) XFreeModifiermap(map);
  const quint16 capsLock = XCB_MOD_MASK_LOCK;
  return {0, numLock, capsLock, static_cast<quint16>(numLock | capsLock)};
}

bool X11WindowSystem::grabKey(quint32 keysym) {
  if (!display_) return false;
  const KeyCode code = XKeysymToKeycode(display_->xlib, keysym);
  // Grabs are recorded by key code, so a second keysym on a key already grabbed is refused too.
  if (code == 0 || grabbedKeys_.contains(code)) return false;
  std::vector<quint16> modifiers = lockCombinations();
  // Without a NumLock modifier the list is 0, 0, 2, 2. Sorting puts equal masks side by side, as
  // unique needs, and leaves 0 and 2.
  std::sort(modifiers.begin(), modifiers.end());
  modifiers.erase(std::unique(modifiers.begin(), modifiers.end()), modifiers.end());
  // Reported to the root window even while one of our own windows has the focus.
  bool taken = false;
  for (const quint16 mask : modifiers) {
    // The checked form brings a refusal back to this call, where it decides the result; otherwise
    // the error would turn up later among the events.
    const xcb_void_cookie_t cookie =
        xcb_grab_key_checked(display_->connection, 0, display_->root, mask, code,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(
        xcb_request_check(display_->connection, cookie));
    taken = taken || error != nullptr;
  }
  if (taken) {
    // Another program holds the key (in one of the combinations at least): drop ours again.
    for (const quint16 mask : modifiers) {
      // Releases all the masks, also those that were refused: ungrabbing does not touch another
      // program's grab.
      xcb_ungrab_key(display_->connection, code, display_->root, mask);
    }
    xcb_flush(display_->connection);
    return false;
  }
  grabbedKeys_[code] = keysym;
  return true;
}

void X11WindowSystem::ungrabKey(quint32 keysym) {
  if (!display_) return;
  // The map is keyed by key code, so the keysym is searched among the values. The code recorded at
  // the grab is used, and a later change of layout does not matter.
  const auto grabbed = std::find_if(grabbedKeys_.begin(), grabbedKeys_.end(),
                                    [keysym](const auto& entry) { return entry.second == keysym; });
  if (grabbed == grabbedKeys_.end()) return;
  for (const quint16 mask : lockCombinations()) {
    xcb_ungrab_key(display_->connection, grabbed->first, display_->root, mask);
  }
  xcb_flush(display_->connection);
  // Erased last, since the loop above still reads the key code from the entry.
  grabbedKeys_.erase(grabbed);
}

// Returning true takes the event away from Qt, which happens only for a press of a grabbed key;
// everything else, key releases included, goes on as usual.
bool X11WindowSystem::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || grabbedKeys_.empty()) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client; masking it off leaves the type alone.
  if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
  const auto* key = static_cast<const xcb_key_press_event_t*>(message);
  // The grabs are on the root window and report to it. Keys typed into the program's own windows
  // name those windows and pass through.
  if (key->event != display_->root) return false;
  const auto grabbed = grabbedKeys_.find(key->detail);
  if (grabbed == grabbedKeys_.end()) return false;
  // The keysym is passed by value and the entry is not used afterwards, so the handler may ungrab
  // this very key. The press is swallowed even when no handler is set.
  if (hotKeyHandler_) hotKeyHandler_(grabbed->second);
  return true;
}

}  // namespace korvian
