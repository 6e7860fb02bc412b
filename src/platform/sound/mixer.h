#pragma once

#include <cstdint>
#include <optional>

namespace korvian {

// The sound server's output volumes. Device 0 is the default output, 1.. the other outputs in
// the server's order. Volumes are percent of the server's normal volume (0..100 written, a
// read may be higher when another program raised it). Without a server every read answers
// "not available" (no devices, no value) and every write does nothing.
class Mixer {
 public:
  virtual ~Mixer() = default;
  virtual bool available() const = 0;
  virtual int deviceCount() const = 0;
  virtual int channelCount(int device) const = 0;
  // The volume of one channel; nothing for a device or channel that does not exist.
  virtual std::optional<double> volume(int device, int channel = 0) const = 0;
  // Sets every channel, or one, clamped to 0..100; false when the device does not exist.
  virtual bool setVolume(int device, double percent) = 0;
  virtual bool setChannelVolume(int device, int channel, double percent) = 0;

  // A channel's volume in the server's own units (kRawNormal = normal volume), unrounded;
  // nothing for a device or channel that does not exist.
  static constexpr std::uint32_t kRawNormal = 0x10000;
  virtual std::optional<std::uint32_t> rawVolume(int device, int channel) const = 0;
  // Sets one channel in those units, at most kRawNormal; false when it does not exist.
  virtual bool setRawChannelVolume(int device, int channel, std::uint32_t raw) = 0;
};

}  // namespace korvian
