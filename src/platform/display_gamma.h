#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

namespace korvian {

// A display gamma ramp: red, green and blue, 256 entries each (0..65535).
using GammaRamp = std::array<std::array<quint16, 256>, 3>;

// The identity ramp: entry i of every channel is 256 * i.
GammaRamp identityGammaRamp();

// One channel of a ramp resampled to an output's ramp size (linear between neighbours).
std::vector<quint16> resampleGammaChannel(const std::array<quint16, 256>& channel, int size);

// The display's gamma ramp.
class DisplayGamma {
 public:
  virtual ~DisplayGamma() = default;
  // Whether a display with gamma ramps answers.
  virtual bool available() const = 0;
  // Sets the ramp on every active output; false (nothing changed) without a display.
  virtual bool setRamp(const GammaRamp& ramp) = 0;
  bool restoreIdentity() { return setRamp(identityGammaRamp()); }
};

// The layer over XRandR: every active CRTC gets the ramp resampled to its gamma size.
class XRandRDisplayGamma : public DisplayGamma {
 public:
  // An empty name takes the DISPLAY of the environment.
  explicit XRandRDisplayGamma(const QString& displayName = QString());
  ~XRandRDisplayGamma() override;
  XRandRDisplayGamma(const XRandRDisplayGamma&) = delete;
  XRandRDisplayGamma& operator=(const XRandRDisplayGamma&) = delete;

  bool available() const override;
  bool setRamp(const GammaRamp& ramp) override;

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace korvian
