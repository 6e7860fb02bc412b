/*
 * Joins the touch form's host to the main window's menus and the media players. The callbacks hold
 * references, so the window and players must outlive this object, and player state is read afresh
 * on each call.
 */
#include "main/app/windows/touchscreen_parts.h"

#include "main/shell/main_window/gps_window.h"
#include "main/shell/player/player_control.h"

namespace korvian {

TouchscreenParts::TouchscreenParts(GPSWindow& window, WindowServices& services, WindowSystem& windows,
                                   Abdunklung& dimming)
    : host_(window, services, windows, dimming), loader_(window, host_) {
  host_.formatFont = [&window] { window.menus().click(MenuArray::MTMaus, 2); };
}

void TouchscreenParts::setPlayers(PlayerControl& players) {
  host_.playerLaeuft = [&players] { return players.vorhandeneRolle() != PlayerRolle::Keine; };
  host_.playerTitel = [&players] { return players.SongTitel; };
  host_.playerPause = [&players] { return players.PlayerPauseNutzer; };
}

void TouchscreenParts::symbolVorne() {
  const WindowHandle front = host_.activeWindow();
  if (front == 0 || host_.ownWindow(front) || loader_.zustand().TouchStartModus != 0) return;
  // Remembered before the load, while `front` is still the window to return to.
  host_.setVordergrundFenster(front);
  loader_.load(kSymbolStartMode);
  host_.NaviVordergrund(0);
}

}  // namespace korvian
