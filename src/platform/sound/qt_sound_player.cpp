#include "platform/sound/qt_sound_player.h"

#include <QFileInfo>
#include <QUrl>

namespace korvian {

void QtSoundPlayer::play(const QString& wavFile) {
  effect_.stop();
  if (!QFileInfo(wavFile).isFile()) return;
  effect_.setSource(QUrl::fromLocalFile(QFileInfo(wavFile).absoluteFilePath()));
  effect_.play();
}

bool QtSoundPlayer::isPlaying() const {
  // A sound still loading counts as playing: play() starts it once loaded.
  return effect_.isPlaying() || effect_.status() == QSoundEffect::Loading;
}

}  // namespace korvian
