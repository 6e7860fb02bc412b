#pragma once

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
};

}  // namespace korvian
