/*
 * Resizes an X screen through RandR on a connection of its own. set() compares the size with the
 * server's maximum, installs a counting error handler and grabs the server; apply() then finds or
 * makes a mode and reconfigures the first CRTC with the first output. The result counts only if
 * apply() succeeded, no request was refused and the root window has the new size. Error handler
 * and counter are shared by the whole process, so calls of set() must not overlap.
 */
#include "platform/testing/x_screen_size.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace korvian::testing {
namespace {

// Xlib's own handler ends the program on a refused request: the errors are counted instead
// while a size is set.
int refusedRequests = 0;
extern "C" int countRefusal(Display*, XErrorEvent*) {
  ++refusedRequests;
  return 0;
}

struct ResourcesFree {
  void operator()(XRRScreenResources* resources) const { XRRFreeScreenResources(resources); }
};
struct CrtcFree {
  void operator()(XRRCrtcInfo* crtc) const { XRRFreeCrtcInfo(crtc); }
};

// Asks the server each time. DisplayWidth() and DisplayHeight() read values kept in the
// connection, which do not follow a resize by themselves.
QSize rootSize(Display* display) {
  XWindowAttributes root{};
  XGetWindowAttributes(display, DefaultRootWindow(display), &root);
  return {root.width, root.height};
}

// The output's mode of the size, made and given to the output when it has none.
RRMode modeOfSize(Display* display, const XRRScreenResources& resources, QSize size) {
  for (int i = 0; i < resources.nmode; ++i) {
    const XRRModeInfo& mode = resources.modes[i];
    if (static_cast<int>(mode.width) == size.width() && static_cast<int>(mode.height) == size.height()) return mode.id;
  }
  const QByteArray name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toLatin1();
  XRRModeInfo* info = XRRAllocModeInfo(name.constData(), static_cast<int>(name.size()));
  info->width = static_cast<unsigned>(size.width());
  info->height = static_cast<unsigned>(size.height());
  // Creating the mode waits for a reply, but adding it to the output does not: a refusal of that
  // step shows up only at a later round trip, at the latest the XSync in set().
  const RRMode mode = XRRCreateMode(display, DefaultRootWindow(display), info);
  XRRFreeModeInfo(info);
  XRRAddOutputMode(display, resources.outputs[0], mode);
  return mode;
}

}  // namespace

// A failed open leaves display_ null; set() then returns false at once and this message stays in
// error().
XScreenSize::XScreenSize(const QString& displayName) : display_(XOpenDisplay(displayName.toLocal8Bit().constData())) {
  if (display_ == nullptr) error_ = QStringLiteral("no connection to the display %1").arg(displayName);
}

XScreenSize::~XScreenSize() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

bool XScreenSize::set(QSize size) {
  if (display_ == nullptr) return false;
  int minWidth = 0;
  int minHeight = 0;
  int maxWidth = 0;
  int maxHeight = 0;
  if (!XRRGetScreenSizeRange(display_, DefaultRootWindow(display_), &minWidth, &minHeight, &maxWidth, &maxHeight) ||
      size.width() > maxWidth || size.height() > maxHeight) {
    error_ = QStringLiteral("the display holds at most %1x%2").arg(maxWidth).arg(maxHeight);
    return false;
  }
  const auto previousHandler = XSetErrorHandler(countRefusal);
  refusedRequests = 0;
  // The grab keeps other clients from changing the configuration between reading the resources and
  // applying the mode.
  XGrabServer(display_);
  const bool applied = apply(size);
  XUngrabServer(display_);
  // Must come before the old handler returns: it sends the ungrab and waits for errors of requests
  // without a reply, which would otherwise reach the previous handler uncounted.
  XSync(display_, False);
  XSetErrorHandler(previousHandler);
  if (!applied || refusedRequests > 0 || rootSize(display_) != size) {
    if (error_.isEmpty()) error_ = QStringLiteral("the display refused the size %1x%2").arg(size.width()).arg(size.height());
    return false;
  }
  return true;
}

bool XScreenSize::apply(QSize size) {
  Display* display = display_;
  const Window root = DefaultRootWindow(display);
  const std::unique_ptr<XRRScreenResources, ResourcesFree> resources(XRRGetScreenResources(display, root));
  if (!resources || resources->ncrtc < 1 || resources->noutput < 1) {
    error_ = QStringLiteral("the display has no output to size");
    return false;
  }
  const std::unique_ptr<XRRCrtcInfo, CrtcFree> crtc(XRRGetCrtcInfo(display, resources.get(), resources->crtcs[0]));
  if (!crtc) {
    error_ = QStringLiteral("the display has no output to size");
    return false;
  }
  const RRMode mode = modeOfSize(display, *resources, size);
  // The screen holds the output's picture at every moment: it grows before the output and
  // shrinks after it. The millimetres keep the display's resolution.
  const QSize now = rootSize(display);
  // Scales by the size the connection holds: with 1280 pixels on 338 mm, a width of 640 gives 169
  // mm.
  const auto millimetres = [](int pixels, int screenPixels, int screenMm) {
    return static_cast<int>(std::lround(static_cast<double>(pixels) * screenMm / screenPixels));
  };
  const auto setScreen = [&](QSize to) {
    XRRSetScreenSize(display, root, to.width(), to.height(),
                     millimetres(to.width(), DisplayWidth(display, DefaultScreen(display)), DisplayWidthMM(display, DefaultScreen(display))),
                     millimetres(to.height(), DisplayHeight(display, DefaultScreen(display)), DisplayHeightMM(display, DefaultScreen(display))));
  };
  // Covers old and new size in both directions. From 1280x1024 to 1024x1200 the screen first grows
  // to 1280x1200, the output switches, then the screen shrinks to 1024x1200. With an unchanged
  // size both screen steps drop out.
  const QSize both(std::max(now.width(), size.width()), std::max(now.height(), size.height()));
  if (both != now) setScreen(both);
  RROutput output = resources->outputs[0];
  if (XRRSetCrtcConfig(display, resources.get(), resources->crtcs[0], CurrentTime, 0, 0, mode, crtc->rotation, &output, 1) != RRSetConfigSuccess) {
    error_ = QStringLiteral("the display's output refused the size %1x%2").arg(size.width()).arg(size.height());
    return false;
  }
  if (size != both) setScreen(size);
  return true;
}

}  // namespace korvian::testing
