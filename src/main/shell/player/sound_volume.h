#pragma once

#include "platform/sound/mixer.h"

#include <functional>
#include <optional>

namespace korvian {

// The wave volume of the outputs in percent: `GPSWindow.SoundVol` and `SystemAPI.Lautstaerke`.
class SoundVolume {
 public:
  // Waits the given milliseconds while events run (GPSWindow.Pause).
  using Wait = std::function<void(int ms)>;

  SoundVolume(Mixer& mixer, Wait wait);

  // Sets device `DeviceID` to `Laut` percent (clamped to 0..100); a change of more than 30
  // points fades in nine steps 50 ms apart. A device that does not exist is left alone, and
  // a call while a fade runs does nothing.
  void SoundVol(int DeviceID, double Laut);
  // The device's volume in percent (first channel); nothing when the device does not exist.
  std::optional<double> Lautstaerke(int DeviceID) const;

  Mixer& mixer() const { return mixer_; }

 private:
  Mixer& mixer_;
  Wait wait_;
  bool running_ = false;
};

}  // namespace korvian
