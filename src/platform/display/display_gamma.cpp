/*
 * Keeps a wanted gamma ramp and a dimming factor apart and writes their product to the active
 * CRTCs through XRandR. setDimming goes through setRamp, which scales the stored ramp when needed
 * and hands the result to the virtual writeRamp. The XRandR layer opens its own X connection once,
 * in the constructor, and a null display afterwards stands for "not available".
 */
#include "platform/display/display_gamma.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>

namespace korvian {

GammaRamp identityGammaRamp() {
  GammaRamp ramp{};
  for (auto& channel : ramp) {
    for (int i = 0; i < 256; ++i) channel[i] = static_cast<quint16>(256 * i);
  }
  return ramp;
}

// A size of 0 or less gives an empty result. Size 1 takes entry 0 by itself, since the step below
// divides by size - 1.
std::vector<quint16> resampleGammaChannel(const std::array<quint16, 256>& channel, int size) {
  std::vector<quint16> result(static_cast<size_t>(std::max(0, size)));
  if (size == 1) result[0] = channel[0];
  for (int j = 0; size > 1 && j < size; ++j) {
    const double position = 255.0 * j / (size - 1);
    const int below = static_cast<int>(position);
    // The last j lands exactly on 255, so the upper neighbour is held inside the channel; its
    // fraction is 0 there.
    const int above = std::min(below + 1, 255);
    const double fraction = position - below;
    result[j] = static_cast<quint16>(
        std::lround(channel[below] + (channel[above] - channel[below]) * fraction));
  }
  return result;
}

double dimmingFactorOfAlpha(int alpha) { return (255 - std::clamp(alpha, 0, 255)) / 255.0; }

GammaRamp scaledGammaRamp(const GammaRamp& ramp, double factor) {
  GammaRamp scaled{};
  for (size_t k = 0; k < ramp.size(); ++k) {
    for (size_t i = 0; i < ramp[k].size(); ++i) {
      scaled[k][i] = static_cast<quint16>(std::lround(ramp[k][i] * factor));
    }
  }
  return scaled;
}

bool DisplayGamma::setRamp(const GammaRamp& ramp) {
  // Stored undimmed and before the write, so repeated dimming does not compound and a failed write
  // still leaves the ramp for the next call.
  ramp_ = ramp;
  return writeRamp(dimming_ < 1.0 ? scaledGammaRamp(ramp, dimming_) : ramp);
}

bool DisplayGamma::setDimming(double factor) {
  dimming_ = std::clamp(factor, 0.0, 1.0);
  return setRamp(ramp_);
}

struct XRandRDisplayGamma::Connection {
  Display* display = nullptr;
  ~Connection() {
    if (display != nullptr) XCloseDisplay(display);
  }
};

XRandRDisplayGamma::XRandRDisplayGamma(const QString& displayName)
    : connection_(std::make_unique<Connection>()) {
  const QByteArray name = displayName.toLocal8Bit();
  connection_->display = XOpenDisplay(displayName.isEmpty() ? nullptr : name.constData());
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  Display* display = connection_->display;
  const bool gammaPerCrtc = display != nullptr && XRRQueryExtension(display, &eventBase, &errorBase) &&
                            XRRQueryVersion(display, &major, &minor) &&
                            (major > 1 || (major == 1 && minor >= 2));
  // Gamma per CRTC came with RandR 1.2. The pointer is cleared after closing so that ~Connection
  // does not close it a second time.
  if (!gammaPerCrtc && display != nullptr) {
    XCloseDisplay(display);
    connection_->display = nullptr;
  }
}

// Defined here because the unique_ptr needs the complete Connection to delete it.
XRandRDisplayGamma::~XRandRDisplayGamma() = default;

bool XRandRDisplayGamma::available() const { return connection_->display != nullptr; }

bool XRandRDisplayGamma::writeRamp(const GammaRamp& ramp) {
  Display* display = connection_->display;
  if (display == nullptr) return false;
  // The "Current" call returns the configuration the server already knows, without probing the
  // outputs again.
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (resources == nullptr) return false;
  bool applied = false;
  for (int c = 0; c < resources->ncrtc; ++c) {
    const RRCrtc crtc = resources->crtcs[c];
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, crtc);
    const bool active = info != nullptr && info->mode != None;
    if (info != nullptr) XRRFreeCrtcInfo(info);
    const int size = active ? XRRGetCrtcGammaSize(display, crtc) : 0;
    if (size <= 0) continue;
    XRRCrtcGamma* gamma = XRRAllocGamma(size);
    unsigned short* channels[] = {gamma->red, gamma->green, gamma->blue};
    for (int k = 0; k < 3; ++k) {
      const std::vector<quint16> values = resampleGammaChannel(ramp[k], size);
      std::copy(values.begin(), values.end(), channels[k]);
    }
    XRRSetCrtcGamma(display, crtc, gamma);
    XRRFreeGamma(gamma);
    applied = true;
  }
  XRRFreeScreenResources(resources);
  // The gamma requests have no reply and may still sit in Xlib's buffer, so they are pushed out
  // here.
  XFlush(display);
  return applied;
}

}  // namespace korvian
