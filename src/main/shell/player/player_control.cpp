/*
 * Finds the players the program can steer and sends key strings to those reached through a window.
 * Players on the bus are asked for anew when needed, while window handles are kept from the last
 * FensterSuchen, so key strings reach nothing before it has run. Settings and the table of audio
 * programs come from the shared program values.
 */
#include "main/shell/player/player_control.h"

#include "common/vb/vb_val.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/window_services/window_services.h"

#include <QTimer>

#include <algorithm>

namespace korvian {
namespace {

// Rows of AudioProgramme: title pattern, pause keys, play keys, the window found.
constexpr int kAudioTitel = 1;
constexpr int kAudioPause = 2;
constexpr int kAudioPlay = 3;
constexpr int kAudioFenster = 4;
constexpr int kAudioProgrammAnzahl = 5;
// Key strings go out with this pause between keys when the title pattern holds "cpos".
constexpr int kLangsameTastenMs = 150;

}  // namespace

PlayerControl::PlayerControl(PlayerControlLinks links) : links_(std::move(links)) {}

// A number past the end of the list reads as an empty value, which callers treat as not set.
QString PlayerControl::wert(int number) const {
  const QStringList& werte = links_.values.settings.EinstWerte[1];
  return number < werte.size() ? werte[number] : QString();
}

bool PlayerControl::check(int number) const { return isSet(links_.values.settings.EinstCheck, number); }

// At least 1, because a time of 0 stands for "none" in NaviWechsel.
qint64 PlayerControl::jetzt() const { return std::max<qint64>(links_.values.clock->tickMs(), 1); }

QString PlayerControl::winampPlayer() {
  const QStringList present = links_.players.players();
  // With players A and B on the bus and B remembered, B keeps the role; once B is gone it passes
  // to A, and with no player left it becomes empty.
  if (!present.contains(winamp_)) winamp_ = present.value(0);
  return winamp_;
}

QStringList PlayerControl::mediaPlayers() {
  const QString winamp = winampPlayer();
  QStringList others = links_.players.players();
  others.removeAll(winamp);
  return others;
}

PlayerRolle PlayerControl::vorhandeneRolle() {
  if (!winampPlayer().isEmpty()) return PlayerRolle::Winamp;
  if (PlayerFenster != 0) return PlayerRolle::PlayerAnwendung;
  return PlayerRolle::Keine;
}

void PlayerControl::FensterSuchen() {
  const QString muster = wert(237);
  // An empty pattern is not searched for; it clears the handle instead.
  PlayerFenster = muster.isEmpty() ? 0 : links_.services.FensterSuchen(muster, 0);
  auto& audio = links_.values.AudioProgramme;
  for (int n = 1; n <= kAudioProgrammAnzahl; ++n) {
    const QString& titel = audio[kAudioTitel][n];
    const WindowHandle window = titel.isEmpty() ? 0 : links_.services.FensterSuchen(titel, 0);
    // The table holds strings, so the handle is stored as decimal digits; an empty entry is read
    // back by audioFenster as 0, no window.
    audio[kAudioFenster][n] = window == 0 ? QString() : QString::number(window);
  }
}

WindowHandle PlayerControl::audioFenster(int n) const {
  return links_.values.AudioProgramme[kAudioFenster][n].toULongLong();
}

void PlayerControl::PlayerBeenden() {
  for (const QString& player : links_.players.players()) links_.players.Quit(player);
}

void PlayerControl::PlayerGestartet() {
  // The first start sets two of these flags, so another start before they are cleared ends here
  // and does not set the interval again.
  if (PlayerPauseNutzer || PlayerPausiert || WinampPausiert) return;
  WinampPausiert = true;
  PlayerPausiert = true;
  // On a running QTimer this also begins the wait anew, giving the player the full 2500 ms before
  // the tick.
  links_.timer.setInterval(kIntervallNachStart);
}

void PlayerControl::nachVorn(WindowHandle window) {
  // NaviVordergrund is not given the window, so the target has to be stored before the call.
  links_.services.foreground.VordergrundFenster = window;
  links_.services.foreground.NaviVordergrund(1);
}

void PlayerControl::tastenSenden(WindowHandle window, const QString& keys, const QString& pattern) {
  // Read before the switch, as afterwards the window to return to could no longer be told.
  const WindowHandle vorher = links_.windows.activeWindow();
  nachVorn(window);
  // Lets pending events run so that the change of window can take effect before it is checked.
  links_.wait(0);
  // The keys are sent without naming a window, so they go out only if the switch worked; otherwise
  // another program could receive them.
  if (links_.windows.activeWindow() == window) {
    const bool langsam = pattern.toLower().contains(QLatin1String("cpos"));
    links_.services.input.TastenSenden(keys, langsam ? kLangsameTastenMs : 0);
  }
  if (vorher != 0 && vorher != window) nachVorn(vorher);
}

void PlayerControl::tastenPlayer(bool pause) {
  // Value 238 holds the pause keys and 239 the play keys; the title pattern goes along because it
  // decides the pace of the keys.
  if (PlayerFenster != 0) tastenSenden(PlayerFenster, wert(pause ? 238 : 239), wert(237));
  const auto& audio = links_.values.AudioProgramme;
  for (int n = 1; n <= kAudioProgrammAnzahl; ++n) {
    const WindowHandle window = audioFenster(n);
    if (window != 0) tastenSenden(window, audio[pause ? kAudioPause : kAudioPlay][n], audio[kAudioTitel][n]);
  }
}

void PlayerControl::hinweis(int row, const QString& argument) {
  const ProgramTemplateEnvironment environment(links_.values, links_.fix);
  const QString text = links_.values.texts.text(row, kMessageColumn);
  // The row's text is a template, filled with the argument and current values before it is queued
  // for 120 seconds.
  links_.notices.Hinweis(SystemAPI::TextVorlage(environment, text, argument), 2, true, 120);
}

}  // namespace korvian
