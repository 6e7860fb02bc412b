/*
 * Sets a mixer device's volume, in one write or as a fade that holds the caller in the wait
 * callback between steps. Since events may run there, running_ turns away calls that arrive
 * meanwhile.
 */
#include "main/shell/player/sound_volume.h"

#include "common/vb/vb_rounding.h"

#include <algorithm>

namespace korvian {
namespace {

constexpr int kFadeSteps = 9;
constexpr int kFadeStepMs = 50;
// A step of more than this (a tenth of the change) fades.
constexpr double kLargestDirectStep = 3;

}  // namespace

SoundVolume::SoundVolume(Mixer& mixer, Wait wait) : mixer_(mixer), wait_(std::move(wait)) {}

std::optional<double> SoundVolume::Lautstaerke(int DeviceID) const { return mixer_.volume(DeviceID, 0); }

void SoundVolume::SoundVol(int DeviceID, double Laut) {
  if (running_ || DeviceID < 0 || DeviceID >= mixer_.deviceCount()) return;
  const std::optional<double> current = Lautstaerke(DeviceID);
  if (!current) return;
  running_ = true;
  const double target = std::clamp(Laut, 0.0, 100.0);
  const double step = (target - *current) / 10;
  if (step < -kLargestDirectStep || step > kLargestDirectStep) {
    double level = *current;
    for (int n = 0; n < kFadeSteps; ++n) {
      // The rounded level feeds the next step: from 95 to 10 the step is -8.5, giving 86, 77 and
      // so on to 14.
      level = Int(level + step);
      mixer_.setVolume(DeviceID, level);
      if (wait_) wait_(kFadeStepMs);
    }
  }
  // Closes the gap that rounding leaves, 14 to 10 in that example.
  mixer_.setVolume(DeviceID, target);
  running_ = false;
}

}  // namespace korvian
