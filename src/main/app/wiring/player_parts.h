#pragma once

#include "main/shell/player/player_control.h"
#include "main/shell/player/player_notices.h"
#include "platform/sound/mpris_players.h"

#include <QDBusConnection>

namespace korvian {

class GPSWindow;
class GpsConnectionParts;
class NoticeChannel;
class SoundVolume;
class WindowServiceParts;

// The media players of the program: the players on the session bus, driven by the control
// over the notices, the wave volume and the window services; `PlayerTimer` ticks it.
class PlayerParts {
 public:
  PlayerParts(GPSWindow& window, GpsConnectionParts& gps, NoticeChannel& notices, SoundVolume& volume,
              WindowServiceParts& windowServices, QDBusConnection sessionBus);
  PlayerParts(const PlayerParts&) = delete;
  PlayerParts& operator=(const PlayerParts&) = delete;

  PlayerControl& control() { return control_; }
  // The players are followed on a new connection (the old one was closed).
  void busGewechselt(const QDBusConnection& bus) { players_.moveTo(bus); }
  // `Sollautstaerke` := the wave volume of device 0 (kept while there is no device).
  void sollautstaerkeMerken();

 private:
  SoundVolume& volume_;
  MprisPlayers players_;
  ChannelPlayerNotices notices_;
  PlayerControl control_;
};

}  // namespace korvian
