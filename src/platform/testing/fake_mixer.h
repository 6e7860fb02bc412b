/*
 * Gives tests a mixer whose devices are plain vectors, so that volume code runs without sound
 * hardware. The reading and writing methods share devices and check their indices first, answering
 * zero, nullopt or false for one that does not exist. Percentages and raw units are two views of
 * the same stored number.
 */
#pragma once

#include "platform/sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvian::testing {

// Output volumes held in memory: one vector of channel percentages per device, and every
// write recorded as (device, percent).
class FakeMixer final : public Mixer {
 public:
  struct Write {
    int device;
    double percent;
    bool operator==(const Write&) const = default;
  };

  bool available() const override { return !devices.empty(); }
  int deviceCount() const override { return static_cast<int>(devices.size()); }
  int channelCount(int device) const override {
    return exists(device) ? static_cast<int>(devices[static_cast<size_t>(device)].size()) : 0;
  }
  std::optional<double> volume(int device, int channel) const override {
    if (!exists(device) || channel < 0 || channel >= channelCount(device)) return std::nullopt;
    return devices[static_cast<size_t>(device)][static_cast<size_t>(channel)];
  }
  // Sets all channels of the device but records one write, with the clamped value: setVolume(0,
  // 130) stores 100 in each channel and records {0, 100}.
  bool setVolume(int device, double percent) override {
    if (!exists(device)) return false;
    for (double& channel : devices[static_cast<size_t>(device)]) channel = std::clamp(percent, 0.0, 100.0);
    writes.push_back({device, std::clamp(percent, 0.0, 100.0)});
    return true;
  }
  // Changes devices only; nothing is added to writes.
  bool setChannelVolume(int device, int channel, double percent) override {
    if (!exists(device) || channel < 0 || channel >= channelCount(device)) return false;
    devices[static_cast<size_t>(device)][static_cast<size_t>(channel)] = std::clamp(percent, 0.0, 100.0);
    return true;
  }

  // Raw units map onto the stored percentages exactly (a percentage times kRawNormal / 100).
  std::optional<std::uint32_t> rawVolume(int device, int channel) const override {
    const std::optional<double> percent = volume(device, channel);
    if (!percent) return std::nullopt;
    // Rounding absorbs the floating-point error of the stored percentage, so a raw value up to
    // kRawNormal reads back unchanged.
    return static_cast<std::uint32_t>(std::lround(*percent * kRawNormal / 100.0));
  }
  bool setRawChannelVolume(int device, int channel, std::uint32_t raw) override {
    if (failRawWrites || !exists(device) || channel < 0 || channel >= channelCount(device)) return false;
    devices[static_cast<size_t>(device)][static_cast<size_t>(channel)] =
        std::min<std::uint32_t>(raw, kRawNormal) * 100.0 / kRawNormal;
    return true;
  }

  // Another program changes device 0 (not recorded as a write).
  void outsideChange(double percent) {
    // Stores percent unclamped, unlike setVolume; at() throws when there is no device.
    for (double& channel : devices.at(0)) channel = percent;
  }

  std::vector<std::vector<double>> devices{{50.0, 50.0}};
  std::vector<Write> writes;
  bool failRawWrites = false;

 private:
  // Checked before the casts to size_t, which would turn a negative index into a huge one.
  bool exists(int device) const { return device >= 0 && device < deviceCount(); }
};

}  // namespace korvian::testing
