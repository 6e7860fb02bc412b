/*
 * Wires the player control to the players on the session bus, the notices, the wave volume and the
 * window services, and lets the main window's player timer drive it. The control is built from the
 * player and notice members, so these are declared before it.
 */
#include "main/app/wiring/player_parts.h"

#include "common/run/pause.h"
#include "main/app/connections/gps_connection_parts.h"
#include "main/app/windows/window_service_parts.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/player/sound_volume.h"

namespace korvian {

PlayerParts::PlayerParts(GPSWindow& window, GpsConnectionParts& gps, NoticeChannel& notices, SoundVolume& volume,
                         WindowServiceParts& windowServices, QDBusConnection sessionBus)
    : volume_(volume),
      players_(std::move(sessionBus)),
      notices_(notices),
      control_(PlayerControlLinks{window.values(), gps.fix(), notices_, players_, volume, windowServices.services(),
                                  windowServices.windowSystem(), window.timer(MainTimer::PlayerTimer),
                                  [&gps] { return gps.anzeigeGezeigt(); }, [](int ms) { Pause(ms); }}) {
  // The connection's context is the window, not this object, so the parts have to outlive the
  // timer's last tick.
  QObject::connect(&window.timer(MainTimer::PlayerTimer), &QTimer::timeout, &window, [this] { control_.Tick(); });
}

void PlayerParts::sollautstaerkeMerken() {
  if (const std::optional<double> laut = volume_.Lautstaerke(0)) control_.Sollautstaerke = static_cast<float>(*laut);
}

}  // namespace korvian
