/*
 * Switches a window into and out of full screen and changes its title bar and on-top state.
 * Entering saves the outer and inner rectangles and the flags, then sets menus, flags and position
 * by mode; leaving puts the saved flags and inner rectangle back. The saved state is valid for one
 * round trip, so entering twice must not overwrite it.
 */
#include "main/shell/window_services/full_screen.h"

#include "common/vb/vb_rounding.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/window_services/window_search.h"

#include <QWidget>

namespace korvian {
namespace {

// The main window's menus that full screen hides, and the design items it shows instead.
constexpr int kHiddenMenus[] = {2, 4, 5, 8, 9, 10, 13, 15, 16};
constexpr int kDesignItems[] = {2, 3};
// The band a "CES V3" window keeps at the top of the screen (pixels).
constexpr int kCesBand = 48;

// Whole pixels; the division drops any remainder.
int pixelsOf(int twips) { return twips / kTwipsPerPixel; }

// Qt hides a widget when its window flags are set, so a visible one has to be shown again. Equal
// flags return early, which spares the window that hiding and showing.
void setFlagsKeepingVisibility(QWidget& form, Qt::WindowFlags flags) {
  if (form.windowFlags() == flags) return;
  const bool visible = form.isVisible();
  form.setWindowFlags(flags);
  if (visible) form.show();
}

// Places the window's outer rectangle (frame included).
void placeOuter(QWidget& form, const QRect& outer) {
  // move() places the outer corner but resize() sets the inner size, so the frame is taken off: an
  // outer 800x600 with a frame of 10x40 in total becomes an inner 790x560.
  const QSize frame = form.frameGeometry().size() - form.geometry().size();
  form.move(outer.topLeft());
  form.resize(outer.size() - frame);
}

}  // namespace

FullScreen::FullScreen(const WindowServiceTargets& targets, const WindowSystem& windows,
                       MonitorTabelle& monitors)
    : targets_(targets), windows_(windows), monitors_(monitors) {}

void FullScreen::Vollbild(QWidget& form, bool on, bool /*keepClose*/, int mode) {
  // A repeated call changes nothing. Without this, a second "on" would save the full-screen
  // geometry and flags as the ones to return to.
  if (on == (zustand_.Modus == 2)) return;
  if (!on) {
    zustand_.Modus = 1;
    // Flags come before geometry, because changing them can alter the frame and the window's
    // place.
    setFlagsKeepingVisibility(form, zustand_.Stil);
    form.setGeometry(zustand_.innenRechteck);
    showMenus(false);
    return;
  }
  zustand_.Modus = 2;
  // The outer rectangle is the basis for placement(); the inner one is kept for the way back,
  // since setGeometry() works without the frame.
  zustand_.Rechteck = form.frameGeometry();
  zustand_.innenRechteck = form.geometry();
  zustand_.Stil = form.windowFlags();

  Qt::WindowFlags flags = zustand_.Stil;
  // Mode 1 leaves frame and menus as they are; modes 4 and 5 switch the menus but keep the frame.
  if (mode != 1) {
    if (mode != 4 && mode != 5) flags |= Qt::FramelessWindowHint;
    showMenus(true);
  }
  bool topmost = false;
  const QRect outer = placement(form, mode, topmost);
  // A window that is not placed keeps its place in the Z order.
  if (outer.isValid()) flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
  setFlagsKeepingVisibility(form, flags);
  if (outer.isValid()) placeOuter(form, outer);
}

QRect FullScreen::placement(const QWidget& form, int mode, bool& topmost) const {
  const ProgramValues* values = targets_.values;
  const int border = values == nullptr ? 0 : pixelsOf(values->RahmenBreite);
  const int captionAndMenu = values == nullptr ? 0 : pixelsOf(values->KopfHoehe);
  const int caption = values == nullptr ? 0 : pixelsOf(values->CaptionHoehe);
  const QRect& saved = zustand_.Rechteck;
  // Right and bottom are computed from the size because QRect::right() and bottom() lie one pixel
  // short of the edge.
  const int l = saved.left();
  const int t = saved.top();
  const int r = saved.left() + saved.width();
  const int b = saved.top() + saved.height();
  topmost = mode == 1 || mode == 3 || mode == 5 || mode == 10;
  switch (mode) {
    case 1:
      return saved;
    case 2:
    case 3:
      return QRect(l - border, t + captionAndMenu + border, r - l - 2 * border,
                   b - t - captionAndMenu - 2 * border);
    case 4:
    case 5:
      return QRect(l - border, t + caption + border, r - l, b - t - caption - 2 * border);
    case 0:
    case 10: {
      // The monitor table is kept in twips, so the corner is converted for the search and the area
      // found is converted back to pixels.
      const QPoint corner = form.frameGeometry().topLeft() * kTwipsPerPixel;
      const MonitorEintrag* monitor = monitors_.monitorAt(corner);
      // A corner on no known monitor gives an invalid rectangle, and Vollbild() then leaves
      // position and on-top state alone.
      if (monitor == nullptr) return {};
      const QRect area(monitor->area.topLeft() / kTwipsPerPixel,
                       monitor->area.size() / kTwipsPerPixel);
      // With such a window present, even mode 10 doesn't stay on top, and the top band is left
      // free: a 1920x1080 monitor at 0,0 gives a height of 1032 starting at 48.
      if (SystemAPI::FensterSuchen(windows_, QStringLiteral("CES V3"), kCaseSensitive) != 0) {
        topmost = false;
        return QRect(area.left(), kCesBand, area.width(), area.height() - kCesBand);
      }
      const int workTop = pixelsOf(monitor->workAreaTop);
      // Leaves out what lies above the work area but runs down to the monitor's bottom edge:
      // 1920x1080 at 0,0 with a work area from 30 gives 1920x1050 starting at 30.
      return QRect(area.left(), area.top() + workTop, area.width(), area.height() - workTop);
    }
    default:
      return {};
  }
}

// The two groups always switch in opposite directions; without a callback in the targets, nothing
// is switched.
void FullScreen::showMenus(bool fullScreen) {
  if (!targets_.setMenuVisible) return;
  for (const int index : kHiddenMenus) targets_.setMenuVisible(MenuArray::Menu, index, !fullScreen);
  for (const int index : kDesignItems) targets_.setMenuVisible(MenuArray::MOber, index, fullScreen);
}

namespace SystemAPI {

// The inner area is put back afterwards, so the content keeps its place and size while the title
// bar comes or goes around it.
void Titelleiste(QWidget& form, bool shown) {
  const QRect inner = form.geometry();
  Qt::WindowFlags flags = form.windowFlags();
  flags.setFlag(Qt::FramelessWindowHint, !shown);
  setFlagsKeepingVisibility(form, flags);
  form.setGeometry(inner);
}

// A child widget has no title bar of its own, whatever its flags say.
bool HatTitelleiste(const QWidget& form) {
  return form.isWindow() && !form.windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The flag keeps the window above others from now on, and raise() brings it up at once, also when
// the flag was already set.
void ImmerVorne(QWidget& form) {
  const QRect inner = form.geometry();
  setFlagsKeepingVisibility(form, form.windowFlags() | Qt::WindowStaysOnTopHint);
  form.setGeometry(inner);
  form.raise();
}

}  // namespace SystemAPI
}  // namespace korvian
