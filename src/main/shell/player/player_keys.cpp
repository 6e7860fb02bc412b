/*
 * Turns a player key into an action for the role that is present: a command to a media player
 * together with a notice, or a key string to the window of the player application. Both ways keep
 * the pause flags that Tick reads, so that it can tell a pause by the user from its own. Without a
 * role a key has no effect.
 */
#include "main/shell/player/player_control.h"

#include "main/shell/window_services/window_services.h"

namespace korvian {
namespace {

// Notice rows of the player keys.
constexpr int kTextZurueck = 40;
constexpr int kTextWeiter = 41;
constexpr int kTextAbspielen = 42;
constexpr int kTextPause = 43;
constexpr int kTextStopp = 44;
// Wait after a key string to the player application.
constexpr int kNachTastenMs = 5;

}  // namespace

void PlayerControl::Taste(PlayerTaste taste) {
  switch (vorhandeneRolle()) {
    case PlayerRolle::Winamp: return winampTaste(taste, winampPlayer());
    case PlayerRolle::PlayerAnwendung: return anwendungTaste(taste);
    case PlayerRolle::Keine: return;
  }
}

void PlayerControl::winampTaste(PlayerTaste taste, const QString& player) {
  MediaPlayers& players = links_.players;
  if (taste == PlayerTaste::Zurueck) {
    players.Previous(player);
    hinweis(kTextZurueck);
  } else if (taste == PlayerTaste::Weiter) {
    players.Next(player);
    hinweis(kTextWeiter);
  } else if (taste == PlayerTaste::Stopp) {
    PlayerPauseNutzer = WinampPausiert = false;
    players.Stop(player);
    hinweis(kTextStopp);
  } else if (taste == PlayerTaste::Abspielen || WinampPausiert) {
    // A toggle gets here only while WinampPausiert is set, so pressing it twice sends Pause and
    // then Play.
    PlayerPauseNutzer = WinampPausiert = false;
    players.Play(player);
    hinweis(kTextAbspielen);
  } else {
    PlayerPauseNutzer = WinampPausiert = true;
    players.Pause(player);
    hinweis(kTextPause);
    PlayerPausiert = true;
  }
}

void PlayerControl::anwendungTaste(PlayerTaste taste) {
  if (taste != PlayerTaste::Abspielen && taste != PlayerTaste::PauseUmschalten) return;
  const bool abspielen = taste == PlayerTaste::Abspielen || PlayerPausiert;
  const WindowHandle vorher = links_.windows.activeWindow();
  nachVorn(PlayerFenster);
  links_.wait(0);
  links_.services.input.TastenSenden(wert(abspielen ? 239 : 238), 0);
  links_.wait(kNachTastenMs);
  PlayerPausiert = PlayerPauseNutzer = !abspielen;
  // The window in front before gets the foreground back, unless there was none or it is the player
  // itself.
  if (vorher != 0 && vorher != PlayerFenster) nachVorn(vorher);
}

}  // namespace korvian
