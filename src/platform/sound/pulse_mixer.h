#pragma once

#include "platform/sound/mixer.h"

#include <QString>

#include <memory>

namespace korvian {

// The mixer over a PulseAudio server (PipeWire's pulse server serves too), driven by Qt's GLib
// event loop: no thread of its own. The outputs and their volumes are kept current by the
// server's change events, so a read answers at once from the kept copy; an own write changes
// the copy at once. The constructor waits up to `connectTimeoutMs` for the first full list.
class PulseMixer final : public Mixer {
 public:
  explicit PulseMixer(int connectTimeoutMs = 3000);
  ~PulseMixer() override;
  PulseMixer(const PulseMixer&) = delete;
  PulseMixer& operator=(const PulseMixer&) = delete;

  bool available() const override;
  int deviceCount() const override;
  int channelCount(int device) const override;
  std::optional<double> volume(int device, int channel = 0) const override;
  bool setVolume(int device, double percent) override;
  bool setChannelVolume(int device, int channel, double percent) override;
  std::optional<std::uint32_t> rawVolume(int device, int channel) const override;
  bool setRawChannelVolume(int device, int channel, std::uint32_t raw) override;

  // The server's name of an output ("" when it does not exist).
  QString deviceName(int device) const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace korvian
