#pragma once

#include <QString>
#include <QStringList>

namespace korvian {

enum class PlaybackStatus { Playing, Paused, Stopped };

// What a media player tells about itself.
struct MediaPlayerInfo {
  PlaybackStatus status = PlaybackStatus::Stopped;
  QStringList artists;
  QString title;
  bool canQuit = false;
};

// The media players of the desktop session, by the names under which they are reachable.
// Reads answer at once from a kept copy; commands go out without waiting for the player, and
// the copy takes their effect on the status at once. Without a session every read answers "not
// available" (no players) and every command does nothing.
class MediaPlayers {
 public:
  virtual ~MediaPlayers() = default;
  virtual bool available() const = 0;
  // The players on the bus, in the order in which they were found.
  virtual QStringList players() const = 0;
  // A player's state; a default one for a player that is not there.
  virtual MediaPlayerInfo info(const QString& player) const = 0;

  virtual void Play(const QString& player) = 0;
  virtual void Pause(const QString& player) = 0;
  virtual void Stop(const QString& player) = 0;
  virtual void Next(const QString& player) = 0;
  virtual void Previous(const QString& player) = 0;
  // Asks the player to end; only players that allow it (`canQuit`) are asked.
  virtual void Quit(const QString& player) = 0;
};

}  // namespace korvian
