/*
 * Carries out one tick of the player control: it takes a snapshot of volume, speech and speed,
 * then watches for volume changes by other programs, pauses and resumes players around speech,
 * regulates the volume and switches to the navigation window. The steps share the snapshot and a
 * few flags and run in a fixed order, because the volume and window steps read the announcement
 * time that the first one sets. Across ticks, Sollautstaerke holds the volume expected at the
 * device and Bezugsgeschwindigkeit the speed last regulated for.
 */
#include "main/shell/player/player_control.h"

#include "common/vb/vb_val.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/window_services/window_services.h"

#include <QTimer>

#include <cmath>

namespace korvian {
namespace {

// An announcement volume kept this long becomes the target.
constexpr qint64 kAnsageUebernahmeMs = 13000;
// Larger volume jumps without speech are approached in steps.
constexpr double kGrosserSprung = 6;
constexpr double kSprungSchritt = 3;

// VB's Round: to the nearest whole number, halves to even.
double gerundet(double value) { return std::nearbyint(value); }

// The run-time slot of the value table, extended when it is short.
QString& laufzeitWert(ProgramValues& values, int number) {
  QStringList& laufzeit = values.settings.EinstWerte[0];
  while (laufzeit.size() <= number) laufzeit.append(QString());
  return laufzeit[number];
}

// The volume for a speed on the line through the three regulation points (values 230..235).
double zielNachTempo(double speed, const std::function<double(int)>& wert) {
  // With the points 30/50, 80/75 and 140/95 a speed of 110 takes the upper line: 75 + 30 x 20 / 60
  // = 85. The result is not limited here, so beyond the last point it can exceed 100.
  const bool oben = speed > wert(232);
  const double s1 = wert(oben ? 232 : 230);
  const double p1 = wert(oben ? 233 : 231);
  const double s2 = wert(oben ? 234 : 232);
  const double p2 = wert(oben ? 235 : 233);
  // Two points at the same speed would divide by zero.
  if (s2 == s1) return p1;
  return p1 + (speed - s1) * (p2 - p1) / (s2 - s1);
}

}  // namespace

struct PlayerControl::Lage {
  double aktuell = 0;           // volume of device 0
  bool aussenAenderung = false;  // another program changed it
  bool wartend = false;          // notices are queued
  bool beschaeftigt = false;     // the voice speaks
  bool pauseGewollt = false;
  bool ruhig = false;
  bool nachStart = false;        // the interval after a player start
  double tempo = 0;
};

PlayerControl::Lage PlayerControl::lage() {
  Lage l;
  l.aktuell = links_.volume.Lautstaerke(0).value_or(0);
  // Compared in tenths of a percent, so 35.04 still counts as 35 while 35.1 is a change.
  l.aussenAenderung = gerundet(10 * l.aktuell) != gerundet(10 * double(Sollautstaerke));
  l.wartend = links_.notices.waiting() > 0;
  l.beschaeftigt = links_.notices.busy();
  l.pauseGewollt = check(238) && (l.wartend || l.beschaeftigt);
  l.ruhig = !l.wartend && !l.beschaeftigt;
  l.nachStart = links_.timer.interval() == kIntervallNachStart;
  l.tempo = links_.fix.Geschwindigkeit;
  return l;
}

void PlayerControl::Tick() {
  // A wait below can let the timer fire again; the inner call must not act on flags that the outer
  // one is still changing.
  if (tickLaeuft_) return;
  tickLaeuft_ = true;
  const Lage l = lage();
  naviAnsagen(l);
  winamp(l);
  anderePlayer(l);
  lautstaerke(l);
  naviWechseln();
  tickLaeuft_ = false;
}

void PlayerControl::naviAnsagen(const Lage& l) {
  PlayerNotices& notices = links_.notices;
  if (links_.values.NaviTyp > 3 && check(245) && l.aussenAenderung) {
    if (notices.naviAnsageZeit() == 0) {
      if (l.beschaeftigt) notices.Hinweis(QStringLiteral(" "), 215, true, 120);
      // Brought to 2 below the target, for example from 80 to 48 at a target of 50. The difference
      // remains, so the next ticks keep counting the time.
      if (gerundet(Sollautstaerke) < l.aktuell) links_.volume.SoundVol(0, gerundet(Sollautstaerke - 2));
      notices.setNaviAnsageZeit(jetzt());
    } else if (jetzt() - notices.naviAnsageZeit() > kAnsageUebernahmeMs) {
      Sollautstaerke = static_cast<float>(l.aktuell);
    }
    return;
  }
  notices.setNaviAnsageZeit(0);
  if (NaviWechsel.tick > 0 && jetzt() - NaviWechsel.tick > Val(wert(219)) * 1000) {
    NaviWechsel.tick = 0;
    nachVorn(NaviWechsel.vorher);
    links_.wait(0);
  }
}

void PlayerControl::winamp(const Lage& l) {
  const QString player = winampPlayer();
  if (player.isEmpty()) {
    if (!SongTitel.isEmpty()) {
      hinweis(16);
      SongTitel.clear();
    }
    return;
  }
  const MediaPlayerInfo info = links_.players.info(player);
  const QString song = info.artists.isEmpty() || info.title.isEmpty()
                           ? info.title
                           : info.artists.join(QStringLiteral(", ")) + QStringLiteral(" - ") + info.title;
  const bool angehalten = info.status != PlaybackStatus::Playing;
  if (!song.isEmpty() && song != SongTitel) {
    // A new song ends a pause by the user as far as the flags go, so speech can pause the player
    // again.
    PlayerPauseNutzer = false;
    PlayerPausiert = false;
    if (!check(38)) hinweis(15, song);
    SongTitel = song;
  }
  if (!PlayerPauseNutzer && l.pauseGewollt) {
    if (!angehalten && !WinampPausiert) {
      // Set only for a player that was playing, so one already halted is not started after the
      // speech.
      WinampPausiert = true;
      links_.players.Pause(player);
    }
  } else if ((l.nachStart || (!PlayerPauseNutzer && check(238))) && l.ruhig) {
    if (WinampPausiert && (song.isEmpty() || angehalten)) {
      WinampPausiert = false;
      links_.players.Play(player);
    }
  }
}

void PlayerControl::anderePlayer(const Lage& l) {
  MediaPlayers& players = links_.players;
  if (!PlayerPauseNutzer && !PlayerPausiert && l.pauseGewollt) {
    for (const QString& player : mediaPlayers()) {
      if (players.info(player).status != PlaybackStatus::Playing) continue;
      players.Pause(player);
      vomProgrammPausiert_.append(player);
    }
    tastenPlayer(true);
    PlayerPausiert = true;
  } else if ((l.nachStart || (!PlayerPauseNutzer && PlayerPausiert && check(238))) && l.ruhig) {
    const QStringList present = players.players();
    for (const QString& player : std::as_const(vomProgrammPausiert_)) {
      if (present.contains(player)) players.Play(player);
    }
    vomProgrammPausiert_.clear();
    tastenPlayer(false);
    PlayerPausiert = false;
    // Ends the time after a player start. While speech goes on the longer interval stays, and the
    // start is handled at a later tick.
    links_.timer.setInterval(kIntervallNormal);
  }
}

void PlayerControl::lautstaerke(const Lage& l) {
  ProgramValues& values = links_.values;
  const auto zahl = [this](int number) { return Val(wert(number)); };
  const double b = zahl(221);
  QString& boostSlot = laufzeitWert(values, 221);
  // Read at once, since fetching slot 230 can extend the list and move what boostSlot refers to.
  const bool boost = boostSlot == QLatin1String("1");
  // The speed counts in fives: with a reference of 80, which gives 16, a speed of 82 still gives
  // 16, but 83 gives 17 and triggers.
  const bool ausloeser =
      (b != 0 && (l.wartend || boost || l.beschaeftigt)) ||
      (check(205) && l.tempo > zahl(230) && gerundet(l.tempo / 5) != gerundet(Bezugsgeschwindigkeit / 5));
  const bool naviRegelt = values.NaviTyp > 0 && check(245) && l.aussenAenderung;
  if (links_.notices.naviAnsageZeit() == 0 && values.LogAbspielDatei.isEmpty() && ausloeser && !naviRegelt) {
    double ziel = zielNachTempo(l.tempo, zahl);
    bool boostAn = boost;
    const double gespeichert = Val(laufzeitWert(values, 230));
    if (b == 0 || l.ruhig) {
      if (boost && b != 0 && l.ruhig) {
        if (check(205)) {
          boostAn = false;
        } else {
          ziel = gespeichert;
          // Compared with the volume from the start of the tick, so the boost ends one tick after
          // the saved volume is set.
          if (gerundet(l.aktuell) == gerundet(ziel)) boostAn = false;
        }
      }
    } else if (check(205)) {
      ziel += ziel * b / 100;
      boostAn = true;
    } else if (!boost) {
      ziel = l.aktuell + l.aktuell * b / 100;
      boostAn = true;
      laufzeitWert(values, 230) = QString::number(gerundet(l.aktuell));
    } else {
      // Built on the saved volume; from the current one, 40 would become 60 and then 90.
      ziel = gespeichert + gespeichert * b / 100;
    }
    laufzeitWert(values, 221) = boostAn ? QStringLiteral("1") : QStringLiteral("0");
    if (ziel > 100) ziel = 100;
    if (l.tempo >= zahl(236)) ziel = 0;
    if (!boostAn) {
      if (std::abs(l.aktuell - ziel) > kGrosserSprung) {
        ziel = l.aktuell + (ziel > l.aktuell ? kSprungSchritt : -kSprungSchritt);
      } else {
        // Stored only on arrival, so the speed keeps triggering while steps remain: from 50 to 95
        // it goes by threes to 89 and then straight to 95.
        Bezugsgeschwindigkeit = l.tempo;
      }
    }
    if (gerundet(l.aktuell) != gerundet(ziel)) links_.volume.SoundVol(0, gerundet(ziel));
    // Read back so that the next tick does not take this change for one by another program.
    Sollautstaerke = static_cast<float>(links_.volume.Lautstaerke(0).value_or(0));
  } else if (check(205)) {
    const bool langsamer = l.tempo < zahl(230) && Bezugsgeschwindigkeit > zahl(230);
    if ((links_.anzeigeGezeigt && !links_.anzeigeGezeigt()) || langsamer) {
      links_.volume.SoundVol(0, zahl(231));
      Bezugsgeschwindigkeit = l.tempo;
      // The own change is no change by another program.
      Sollautstaerke = static_cast<float>(links_.volume.Lautstaerke(0).value_or(0));
    }
  }
}

void PlayerControl::naviWechseln() {
  // A switch still pending blocks a second one, which would overwrite the window to return to.
  if (!check(246) || links_.notices.naviAnsageZeit() == 0 || NaviWechsel.tick != 0) return;
  const WindowHandle navi = links_.services.NaviFensterSuchen(kWindowWanted);
  const WindowHandle vorn = links_.windows.activeWindow();
  if (navi != 0 && navi != vorn) {
    NaviWechsel.tick = jetzt();
    NaviWechsel.vorher = vorn;
    nachVorn(navi);
  }
  links_.wait(0);
}

}  // namespace korvian
