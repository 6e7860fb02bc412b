/*
 * Splits a command text, hands it to the starter and returns the starter's result, telling the
 * player control when the text names one of two known players.
 */
#include "main/shell/player/player_command_start.h"

#include "main/shell/player/command_text.h"
#include "main/shell/player/player_control.h"

namespace korvian {

PlayerCommandStart::PlayerCommandStart(PlayerControl* player, Starter starter)
    : player_(player), starter_(std::move(starter)) {}

PlayerCommandStart::Starter PlayerCommandStart::defaultStarter() {
  return [](const QString& programm, const QStringList& argumente) {
    return SystemAPI::ProgrammStarten(programm, argumente);
  };
}

SystemAPI::StartErgebnis PlayerCommandStart::ProgrammStarten(const QString& befehl) {
  const CommandText command = splitCommandText(befehl);
  // A blank text counts as a failed start and never reaches the starter.
  const SystemAPI::StartErgebnis result =
      command.isEmpty() ? SystemAPI::StartErgebnis::Fehlgeschlagen : starter_(command.program, command.arguments);
  const QString gross = befehl.toUpper();
  // The whole text is searched, arguments and folders included, and the result of the start plays
  // no part.
  if (player_ != nullptr && (gross.contains(QLatin1String("WINAMP")) || gross.contains(QLatin1String("WMPLAYER")))) {
    player_->PlayerGestartet();
  }
  return result;
}

}  // namespace korvian
