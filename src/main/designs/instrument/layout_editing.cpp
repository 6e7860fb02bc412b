/*
 * Turns mouse events on the instrument window's labels, boxes and background into moves, size
 * changes, popups and window drags. An event filter sorts the watched object into a kind and hands
 * press, move and release to that kind's handlers. The press stores the grab point and start size
 * and gives the edited object a pointer shape. Later moves and the release read this shape as
 * their state, and the release sets it back to default. Whether a press edits or opens a menu
 * depends on the lock tick in the design menu and on the touch settings.
 */
#include "main/designs/instrument/layout_editing.h"

#include "common/vb/vb_rounding.h"
#include "main/designs/instrument/design_editing_host.h"
#include "main/designs/instrument/design_host.h"
#include "main/designs/instrument/format_menu.h"
#include "main/designs/instrument/instrument_design.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menu_design.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include <array>

namespace korvian {
namespace {

constexpr int kFullScreenItem = 4;    // design menu "Vollbild"
constexpr int kLockItem = 25;         // design menu "Design gesperrt"
constexpr int kAdjustItem = 26;       // design menu "Design einstellen"
constexpr int kTrafficWindowItem = 3; // POI menu "Verwaltung"
constexpr int kQuickStartCheck = 150; // "Schnell-Startmenü verwenden"
constexpr int kTouchCheck = 201;      // "Touchscreen benutzen"
constexpr int kTouchMenuCheck = 212;  // "Touchscreen-Menü anzeigen"
constexpr int kHidePointerCheck = 251;// "Mauszeiger ausblenden"
constexpr int kTouchStartPage = 0;
constexpr int kTouchRightPage = 200;
constexpr int kFormatPage = 190;
constexpr int kScreenMargin = 100;    // twips of the window that stay on the screen
constexpr int kMapKey = 'K';

// Names are compared whole and the three tables share none, so a control has one kind whatever the
// order of lookup in kindOf.
constexpr std::array<const char*, 14> kSingleLineLabels{
    "Geschwindigkeit", "Geschwindigkeit2", "GPS_DGPS", "GPS_FIX",   "Hoehenwerte", "Kilometer",      "GPS_Lgrad",
    "GPS_Bgrad",       "Uhrzeit",          "GPS_Hoehe", "GPS_Empfang", "Buffer",    "GPS_Satelliten", "GPS_Status"};
constexpr std::array<const char*, 4> kMultiLineLabels{"GPS_Daten", "Nav_Data", "Nav_Destination", "RDS_Info"};
constexpr std::array<const char*, 5> kBoxes{"Anzeige_Tacho", "Anzeige_Kompass", "Anzeige_Sats", "Anzeige_Hoehe",
                                            "Anzeige_Empfang"};

template <std::size_t N>
bool among(const WindowControl& control, const std::array<const char*, N>& names) {
  for (const char* name : names) {
    if (control.objectName() == QLatin1String(name)) return true;
  }
  return false;
}

bool named(const WindowControl& control, const char* name) { return control.objectName() == QLatin1String(name); }

QPoint twipsOf(QPointF pixels) {
  return {static_cast<int>(pixelsToTwips(pixels.x())), static_cast<int>(pixelsToTwips(pixels.y()))};
}

}  // namespace

LayoutEditing::LayoutEditing(GPSWindow& window, InstrumentDesign& design, DesignEditingHost& host, FormatMenu& format,
                             QPointer<QWidget>& editControl)
    : window_(window), design_(design), host_(host), format_(format), EditControl(editControl) {
  for (WindowControl* control : window.controls()) {
    if (kindOf(*control) == Kind::None) continue;
    // Without tracking Qt reports no moves unless a button is held, and a hidden pointer would not
    // come back on plain movement.
    control->setMouseTracking(true);
    control->installEventFilter(this);
  }
  window.instrumentArea().setMouseTracking(true);
  window.instrumentArea().installEventFilter(this);
  QObject::connect(&window.timer(MainTimer::Maustimer), &QTimer::timeout, this, [this] { Maustimer_Timer(); });
}

LayoutEditing::Kind LayoutEditing::kindOf(const WindowControl& control) {
  if (among(control, kSingleLineLabels)) return Kind::SingleLine;
  if (among(control, kMultiLineLabels)) return Kind::MultiLine;
  if (among(control, kBoxes)) return Kind::Box;
  return Kind::None;
}

bool LayoutEditing::locked() const { return window_.menus().ticked(MenuArray::MOber, kLockItem); }

// A number beyond the end of the settings list counts as unticked; it must not be negative.
bool LayoutEditing::check(int number) const {
  const QList<bool>& checks = window_.values().settings.EinstCheck;
  return number < checks.size() && checks[number];
}

bool LayoutEditing::touchOperation() const { return check(kTouchCheck); }

// EditControl empties itself when its widget is destroyed; this counts as the default pointer, so
// a release then does nothing.
int LayoutEditing::editPointer() const { return EditControl ? mousePointerOf(*EditControl) : kDefaultPointer; }

// Every path returns false, so the widgets still get the event themselves. Qt sends the second
// press of a double click as a double-click event, so it does not run the press handlers again.
bool LayoutEditing::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick) {
    return false;
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = twipsOf(mouse->position());
  if (watched == &window_.instrumentArea()) {
    if (type == QEvent::MouseButtonPress) backgroundPress(mouse->button(), at);
    if (type == QEvent::MouseMove) backgroundMove(mouse->buttons(), at);
    if (type == QEvent::MouseButtonRelease && EditControl && editPointer() != kDefaultPointer) {
      setMousePointer(*EditControl, kDefaultPointer);
    }
    if (type == QEvent::MouseButtonDblClick) backgroundDoubleClick();
    return false;
  }
  auto* control = qobject_cast<WindowControl*>(watched);
  if (control == nullptr) return false;
  if (type == QEvent::MouseButtonPress) press(*control, mouse->button(), at, mouse->modifiers());
  if (type == QEvent::MouseMove) move(*control, mouse->buttons(), at, mouse->modifiers());
  if (type == QEvent::MouseButtonRelease) release();
  if (type == QEvent::MouseButtonDblClick) doubleClick(*control);
  return false;
}

void LayoutEditing::press(WindowControl& control, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys) {
  // Set before the handlers run, because LabelMouseDown gives this object its pointer and
  // multiLinePress may replace it with the window.
  EditControl = &control;
  switch (kindOf(control)) {
    case Kind::SingleLine: LabelMouseDown(button, at); break;
    case Kind::MultiLine: multiLinePress(control, button, at); break;
    case Kind::Box: boxPress(control, button, at, keys.testFlag(Qt::ShiftModifier)); break;
    case Kind::None: break;
  }
}

void LayoutEditing::move(WindowControl& control, Qt::MouseButtons buttons, QPoint at, Qt::KeyboardModifiers keys) {
  switch (kindOf(control)) {
    case Kind::SingleLine:
      host_.MauszeigerZeigen();
      if (!locked() && buttons.testFlag(Qt::LeftButton)) moveBy(control, at);
      break;
    case Kind::MultiLine: multiLineMove(control, buttons, at); break;
    case Kind::Box: boxMove(control, buttons, at, keys.testFlag(Qt::ShiftModifier)); break;
    case Kind::None: break;
  }
}

// A release records the ratios only after a move or a resize; a box is laid out again while
// the GPS loop does not redraw.
void LayoutEditing::release() {
  if (!EditControl || editPointer() == kDefaultPointer) return;
  // The cast gives null when the window itself was dragged, as by GPS_Daten; then the pointer is
  // set back and nothing is recorded.
  if (auto* control = qobject_cast<WindowControl*>(EditControl.data())) {
    design_.layout().SaveSize(*control);
    if (control->kind() == WindowControl::Kind::PictureBox && !window_.values().GPSAktiv) {
      design_.layout().OrdneControls();
    }
  }
  setMousePointer(*EditControl, kDefaultPointer);
}

void LayoutEditing::doubleClick(const WindowControl& control) {
  if (named(control, "RDS_Info")) {
    window_.menus().click(MenuArray::MPOI, kTrafficWindowItem);
  } else if (named(control, "GPS_Lgrad") || named(control, "GPS_Bgrad")) {
    host_.Form_KeyDown(kMapKey, 0);
  }
}

// A right press opens the popup whether the design is locked or not, and in touch operation so
// does any press on a locked design. Otherwise the grab point is kept for a move. The timer is
// stopped first so that it does not hide the pointer while the popup is open.
void LayoutEditing::LabelMouseDown(Qt::MouseButton button, QPoint at) {
  if (button == Qt::LeftButton && !locked() && EditControl) setMousePointer(*EditControl, kSizeAllPointer);
  if (button == Qt::RightButton || (locked() && touchOperation())) {
    window_.timer(MainTimer::Maustimer).stop();
    format_.PopFormat();
  } else {
    grab_ = at;
  }
}

// The position is measured from the control, which moves along, so each event adds just the travel
// since the last one: grabbed at 75 and now at 375 it moves by 300, after which the pointer is at
// 75 again.
void LayoutEditing::moveBy(WindowControl& control, QPoint at) {
  control.Move(control.Left() + at.x() - grab_.x(), control.Top() + at.y() - grab_.y(), control.Width(),
               control.Height());
}

void LayoutEditing::multiLinePress(WindowControl& label, Qt::MouseButton button, QPoint at) {
  if (!locked()) {
    if (button == Qt::LeftButton) label.setMousePointer(kSizeAllPointer);
    if (button == Qt::RightButton) label.setMousePointer(kSizePointer);
  }
  if (named(label, "GPS_Daten") && locked() && button == Qt::LeftButton && windowDraggable()) {
    // The window becomes the edited object, so the release resets its pointer and records no
    // ratios for the label.
    EditControl = &window_;
    setMousePointer(window_, kSizeAllPointer);
  }
  const bool radio = named(label, "RDS_Info");
  if (radio && locked() && button == Qt::RightButton) popupDesignMenu();
  if (locked() && (button == Qt::RightButton || touchOperation())) {
    if (named(label, "Nav_Data")) {
      LabelMouseDown(button, at);
    } else if (radio) {
      // The format menu is shared, so the station entries are switched on for this popup and off
      // again right after it.
      format_.showStationEntries(true);
      format_.PopFormat();
      format_.showStationEntries(false);
    } else {
      format_.PopFormat();
    }
  }
  if (!locked() && button == Qt::RightButton) grabSize_ = {label.Width(), label.Height()};
  grab_ = at;
}

void LayoutEditing::multiLineMove(WindowControl& label, Qt::MouseButtons buttons, QPoint at) {
  host_.MauszeigerZeigen();
  const bool dragsWindow = !named(label, "RDS_Info");
  if (dragsWindow && locked() && buttons.testFlag(Qt::LeftButton) && mousePointerOf(window_) == kSizeAllPointer) {
    dragWindow(at);
  }
  if (locked()) return;
  if (buttons.testFlag(Qt::LeftButton)) {
    moveBy(label, at);
  } else if (buttons.testFlag(Qt::RightButton)) {
    // The upper left corner stays, so the position keeps its origin and the whole travel since the
    // press is added to the start size.
    label.Move(label.Left(), label.Top(), grabSize_.x() + at.x() - grab_.x(), grabSize_.y() + at.y() - grab_.y());
  }
}

void LayoutEditing::boxPress(WindowControl& box, Qt::MouseButton button, QPoint at, bool shift) {
  const bool receptionBars = named(box, "Anzeige_Empfang");
  const bool speedometer = named(box, "Anzeige_Tacho");
  if (speedometer && design_.scaleEditing().press(button, at)) return;
  // A finger has no second button, so the place chooses: in a box of 1200 by 900, a touch at 300,
  // 200 moves it and one at 700, 200 resizes it.
  if (touchOperation() && !locked() && button == Qt::LeftButton && !receptionBars) {
    const bool upperLeft = at.x() < box.Width() / 2 && at.y() < box.Height() / 2;
    box.setMousePointer(upperLeft ? kSizeAllPointer : kSizePointer);
  } else if (!locked()) {
    if (button == Qt::LeftButton) box.setMousePointer(kSizeAllPointer);
    if (button == Qt::RightButton) box.setMousePointer(kSizePointer);
  }
  const bool resizeWanted = box.MousePointer() == kSizePointer || (!locked() && button == Qt::RightButton);
  // The speedometer leaves here, before the format popup, which a touch with the adjust item
  // ticked would otherwise open instead of resizing. AutoSize goes off so that the box can take a
  // size other than its picture's.
  if (speedometer && !locked() && resizeWanted) {
    grabSize_ = {box.Width(), shift ? box.Height() : box.Width()};
    box.setAutoSize(false);
    grab_ = at;
    return;
  }
  if (!boxFormatPopup(box, button)) {
    if (receptionBars) {
      if (!locked() && button == Qt::RightButton) {
        grabSize_ = {box.Width(), box.Height()};
      } else if (locked() && button == Qt::LeftButton) {
        startOrTouchMenu(box.Top() + at.y(), true);
      }
    } else if (resizeWanted) {
      // The start height is the width for a square box. Anzeige_Kompass keeps its own height with
      // Shift; Anzeige_Hoehe keeps its own without Shift and starts from its width with it.
      int height = box.Width();
      if (named(box, "Anzeige_Kompass") && shift) height = box.Height();
      if (named(box, "Anzeige_Hoehe")) height = shift ? box.Width() : box.Height();
      grabSize_ = {box.Width(), height};
      box.setAutoSize(false);
    } else if (locked() && button == Qt::LeftButton) {
      startOrTouchMenu(box.Top() + at.y(), false);
    }
  }
  grab_ = at;
}

// Step 3 of a box press; true when the popup (or the touch menu's format page) was shown.
bool LayoutEditing::boxFormatPopup(WindowControl& box, Qt::MouseButton button) {
  const bool adjusting = button == Qt::LeftButton && window_.menus().ticked(MenuArray::MOber, kAdjustItem);
  // The popup belongs to a right press on a locked box or, while the adjust item is ticked, to a
  // left press. A speedometer in scale editing gets none. False lets boxPress go on to resizing or
  // the start menu.
  if (!((locked() && button == Qt::RightButton) || adjusting)) return false;
  const bool speedometer = named(box, "Anzeige_Tacho");
  if (speedometer && design_.scaleEditing().ScaleEditMode()) return false;
  format_.setEntryEnabled(FormatMenu::kTransparent, false);
  if (speedometer) {
    format_.setEntryVisible(FormatMenu::kScale, true);
  } else if (named(box, "Anzeige_Empfang")) {
    format_.setEntryEnabled(FormatMenu::kBackground, true);
  } else {
    format_.setEntryEnabled(FormatMenu::kBackground, true);
    format_.setEntryEnabled(FormatMenu::kFont, true);
    format_.setEntryEnabled(FormatMenu::kTextColour, true);
    format_.setEntryVisible(FormatMenu::kScale, false);
  }
  if (touchOperation() && check(kTouchMenuCheck)) {
    host_.touchMenu(kFormatPage, kTouchRightPage);
  } else {
    format_.show();
  }
  // The labels share this menu and must not be offered the scale.
  if (speedometer) format_.setEntryVisible(FormatMenu::kScale, false);
  return true;
}

void LayoutEditing::boxMove(WindowControl& box, Qt::MouseButtons buttons, QPoint at, bool shift) {
  if (named(box, "Anzeige_Tacho") && design_.scaleEditing().move(buttons, at)) return;
  host_.MauszeigerZeigen();
  const bool left = buttons.testFlag(Qt::LeftButton);
  const bool right = buttons.testFlag(Qt::RightButton);
  const int pointer = box.MousePointer();
  const bool receptionBars = named(box, "Anzeige_Empfang");
  // Boxes other than the reception bars go by the pointer shape, because in touch operation the
  // left button stands for moving as well as resizing.
  const bool moving = receptionBars ? !locked() && left : !locked() && left && pointer == kSizeAllPointer;
  const bool resizing =
      receptionBars ? !locked() && right : (left && pointer == kSizePointer) || (!locked() && right);
  if (moving) {
    moveBy(box, at);
  } else if (resizing) {
    const int width = grabSize_.x() + at.x() - grab_.x();
    const bool freeHeight = receptionBars || named(box, "Anzeige_Hoehe") || shift;
    // Without a free height the box stays square: a start size of 1800 by 1800 and travel of 600,
    // 105 give 2400 by 2400, or 2400 by 1905 with a free height.
    const int height = freeHeight ? grabSize_.y() + at.y() - grab_.y() : width;
    box.Move(box.Left(), box.Top(), width, height);
  }
}

void LayoutEditing::backgroundPress(Qt::MouseButton button, QPoint at) {
  grab_ = at;
  // The release sets back the pointer of EditControl, so the window has to be entered here before
  // its pointer changes.
  EditControl = &window_;
  if (button == Qt::RightButton) popupDesignMenu();
  if (button == Qt::LeftButton && windowDraggable()) setMousePointer(window_, kSizeAllPointer);
  if (button == Qt::LeftButton) startOrTouchMenu(at.y(), false);
}

void LayoutEditing::backgroundMove(Qt::MouseButtons buttons, QPoint at) {
  host_.MauszeigerZeigen();
  if (mousePointerOf(window_) == kSizeAllPointer && window_.windowState() == Qt::WindowNoState && locked() &&
      buttons.testFlag(Qt::LeftButton)) {
    dragWindow(at);
  }
}

void LayoutEditing::backgroundDoubleClick() {
  if (design_.scaleEditing().ScaleEditMode()) return;
  // Touch has no right button, so the double tap takes over opening the design menu.
  if (touchOperation()) {
    window_.timer(MainTimer::Maustimer).stop();
    popupDesignMenu();
  } else {
    window_.menus().click(MenuArray::MOber, kFullScreenItem);
  }
}

// With quick start and touch both on, the halves share the work: in an area 9000 high, 4000 opens
// the quick start menu and 4500 or more the touch menu, given that its own check is on. Without
// touch operation both halves open the quick start menu. `touchMenuOnly`, used by the reception
// bars, leaves the quick start out.
void LayoutEditing::startOrTouchMenu(int topInArea, bool touchMenuOnly) {
  const bool upperHalf = topInArea < window_.ScaleHeight() / 2;
  const bool quickStart = check(kQuickStartCheck) && (upperHalf || !touchOperation());
  if (quickStart && !touchMenuOnly) {
    host_.StarteMenu();
  } else if (touchOperation() && check(kTouchMenuCheck)) {
    host_.touchMenu(kTouchStartPage, kTouchRightPage);
  }
}

// Embedded operation may drag although its docked view ticks the full-screen item; otherwise a
// ticked item rules dragging out.
bool LayoutEditing::windowDraggable() const {
  if (window_.isMaximized()) return false;
  return window_.values().EmbeddedModus || !window_.menus().ticked(MenuArray::MOber, kFullScreenItem);
}

// The window follows the pointer; at least 100 twips of it stay on the screen area.
void LayoutEditing::dragWindow(QPoint at) {
  const QRect screen = design_.host().BildschirmBereich();
  // As in moveBy, the position moves along with the window. A window wholly past an edge is put
  // back: 12000 wide with its left at -12500 on a screen starting at 0, it goes to 100 - 12000 =
  // -11900.
  int left = window_.WinLeft() + at.x() - grab_.x();
  int top = window_.WinTop() + at.y() - grab_.y();
  if (left + window_.WinWidth() < screen.left()) left = screen.left() + kScreenMargin - window_.WinWidth();
  if (left > screen.left() + screen.width()) left = screen.left() + screen.width() - kScreenMargin;
  if (top + window_.WinHeight() < screen.top()) top = screen.top() + kScreenMargin - window_.WinHeight();
  if (top > screen.top() + screen.height()) top = screen.top() + screen.height() - kScreenMargin;
  window_.MoveWindow(left, top, window_.WinWidth(), window_.WinHeight());
}

void LayoutEditing::popupDesignMenu() {
  QAction* bar = window_.menus().item(MenuArray::Menu, menuBarIndexOf(MenuArray::MOber));
  if (bar != nullptr && bar->menu() != nullptr) host_.popupMenu(*bar->menu());
}

void LayoutEditing::Maustimer_Timer() {
  // With the check off the pointer stays and the timer is left as it is. Otherwise the timer stops
  // once the pointer is hidden, and the move handlers call MauszeigerZeigen to show it again.
  if (!check(kHidePointerCheck)) return;
  setMousePointer(window_, kBlankPointer);
  window_.timer(MainTimer::Maustimer).stop();
}

}  // namespace korvian
