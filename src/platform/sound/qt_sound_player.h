#pragma once

#include "platform/sound/sound_player.h"

#include <QSoundEffect>

namespace korvian {

// Notice sounds through Qt Multimedia.
class QtSoundPlayer final : public SoundPlayer {
 public:
  void play(const QString& wavFile) override;
  bool isPlaying() const override;

 private:
  QSoundEffect effect_;
};

}  // namespace korvian
