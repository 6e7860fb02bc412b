#pragma once

#include <QString>

namespace korvian {

// Plays notice sounds (WAV files) asynchronously; a new sound replaces the one playing.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts playing the file and returns at once; a missing or unreadable file plays nothing.
  virtual void play(const QString& wavFile) = 0;
  virtual bool isPlaying() const = 0;
};

}  // namespace korvian
