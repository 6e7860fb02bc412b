#pragma once

#include "main/shell/gps_values/gps_fix.h"
#include "main/shell/player/player_notices.h"
#include "main/shell/player/sound_volume.h"
#include "platform/display/window_system.h"
#include "platform/sound/media_players.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

namespace korvian {

struct ProgramValues;
class WindowServices;

// Which player the keys reach, the first present in this order: a player on the bus (through
// the first one's role; the others never come first), the player application.
enum class PlayerRolle { Keine, Winamp, PlayerAnwendung };

// The player keys of the main window and the touch bar.
enum class PlayerTaste { Zurueck, Weiter, Stopp, Abspielen, PauseUmschalten };  // Y, B, V, X, C

// What the media-player control works with; all of it outlives the control.
struct PlayerControlLinks {
  ProgramValues& values;
  const GpsFix& fix;
  PlayerNotices& notices;
  MediaPlayers& players;
  SoundVolume& volume;
  WindowServices& services;
  WindowSystem& windows;
  QTimer& timer;                          // PlayerTimer
  std::function<bool()> anzeigeGezeigt;   // the instrument display has shown data
  std::function<void(int ms)> wait;       // GPSWindow.Pause: events run meanwhile
};

// The media players and the wave volume around the program's speech: the `PlayerTimer` tick,
// the player keys, the players' end and the start of a media player by a command.
//
// Media players on the session bus stand in for the two players driven by window commands: the
// first found takes the role of `WinampFenster` and keeps it while it is on the bus, every other
// one the role of `MediaPlayerFenster`. `PlayerFenster` and the audio programs are windows
// found by title and driven by key strings.
class PlayerControl {
 public:
  // Intervals of PlayerTimer: normal, and after a media player was started.
  static constexpr int kIntervallNormal = 150;
  static constexpr int kIntervallNachStart = 2500;

  explicit PlayerControl(PlayerControlLinks links);

  // One tick of PlayerTimer; a tick that arrives while one runs does nothing.
  void Tick();
  // Player key (the key handler and the touch bar).
  void Taste(PlayerTaste taste);
  // Which player the keys reach ("a media player runs" when not Keine).
  PlayerRolle vorhandeneRolle();
  // Looks for the player application (value 237) and the audio programs by their titles.
  void FensterSuchen();
  // The players' end at the program end: every player that allows it is asked to quit.
  void PlayerBeenden();
  // A media player was started: unless a pause is in force, the players count as paused by the
  // program and the next tick starts playing.
  void PlayerGestartet();

  // State.
  QString SongTitel;
  bool PlayerPauseNutzer = false;
  bool PlayerPausiert = false;
  bool WinampPausiert = false;
  float Sollautstaerke = 0;
  double Bezugsgeschwindigkeit = 0;
  struct {
    qint64 tick = 0;          // when the navigation program was brought forward; 0 none
    WindowHandle vorher = 0;  // the window in front before
  } NaviWechsel;
  WindowHandle PlayerFenster = 0;

 private:
  struct Lage;  // the terms of one tick

  Lage lage();
  void naviAnsagen(const Lage& l);
  void winamp(const Lage& l);
  void anderePlayer(const Lage& l);
  void lautstaerke(const Lage& l);
  void naviWechseln();

  // The player that holds the Winamp role ("" none), and every other player.
  QString winampPlayer();
  QStringList mediaPlayers();
  // Pause or play the key-string players; each is brought forward first.
  void tastenPlayer(bool pause);
  void tastenSenden(WindowHandle window, const QString& keys, const QString& pattern);
  WindowHandle audioFenster(int n) const;
  void nachVorn(WindowHandle window);
  void hinweis(int row, const QString& argument = {});
  void winampTaste(PlayerTaste taste, const QString& player);
  void anwendungTaste(PlayerTaste taste);
  QString wert(int number) const;
  bool check(int number) const;
  qint64 jetzt() const;

  PlayerControlLinks links_;
  QString winamp_;
  QStringList vomProgrammPausiert_;
  bool tickLaeuft_ = false;
};

}  // namespace korvian
