/*
 * Serves the map guidance by passing its calls on to the GPS connection's notices and the window
 * services.
 */
#include "main/app/map_guidance_services.h"

#include "main/app/gps_connection_parts.h"
#include "main/app/window_service_parts.h"
#include "main/shell/notice_channel.h"

namespace korvian {

bool MapGuidanceServices::SpracheBeschaeftigt() const {
  // May be null; speech then counts as not busy.
  const NoticeChannel* notices = gps_.notices();
  return notices != nullptr && notices->SpracheBeschaeftigt();
}

void MapGuidanceServices::WarnShow(const QString& bild, const QString& text) { services_.dimming().WarnShow(bild, text); }

std::optional<quint64> MapGuidanceServices::vordergrund() const {
  const WindowSystem& windows = services_.windowSystem();
  // No value means unknown, which differs from a handle of 0.
  if (!windows.available()) return std::nullopt;
  return static_cast<quint64>(windows.activeWindow());
}

void MapGuidanceServices::nachVorne(quint64 fenster) {
  // The handle is stored first, as `NaviVordergrund` does not receive it.
  ForegroundSwitch& vorne = services_.services().foreground;
  vorne.VordergrundFenster = static_cast<WindowHandle>(fenster);
  vorne.NaviVordergrund(0);
}

}  // namespace korvian
