#pragma once

#include "platform/sound/sound_player.h"

#include <QStringList>

namespace korvian::testing {

// Records the files it is asked to play.
class FakeSoundPlayer final : public SoundPlayer {
 public:
  void play(const QString& wavFile) override { played.append(wavFile); }
  bool isPlaying() const override { return false; }

  QStringList played;
};

}  // namespace korvian::testing
