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

// The dimming factor of a dark layer of this alpha (0 transparent .. 255 opaque): (255 - alpha) / 255.
double dimmingFactorOfAlpha(int alpha);

// Every entry of the ramp multiplied by the factor (0..1, rounded).
GammaRamp scaledGammaRamp(const GammaRamp& ramp, double factor);

// The display's gamma ramp. A dimming factor is multiplied into every ramp set, so ramps set
// while dimmed keep the dimming and the end of the dimming keeps the last ramp.
class DisplayGamma {
 public:
  virtual ~DisplayGamma() = default;
  // Whether a display with gamma ramps answers.
  virtual bool available() const = 0;
  // Sets the ramp, times the dimming factor, on every active output; false (nothing changed)
  // without a display.
  bool setRamp(const GammaRamp& ramp);
  bool restoreIdentity() { return setRamp(identityGammaRamp()); }
  // Sets the dimming factor (clamped to 0..1; 1 = not dimmed) and the last ramp again with it.
  bool setDimming(double factor);
  double dimming() const { return dimming_; }
  // The last ramp asked for, without the dimming.
  const GammaRamp& ramp() const { return ramp_; }

 protected:
  // Writes the ramp as it is to the outputs.
  virtual bool writeRamp(const GammaRamp& ramp) = 0;

 private:
  GammaRamp ramp_ = identityGammaRamp();
  double dimming_ = 1.0;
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

 protected:
  bool writeRamp(const GammaRamp& ramp) override;

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace korvian
