#pragma once

#include "platform/session/program_start.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace korvian {

class PlayerControl;

// Starts a user's command text (keys 1-4, the program picker, touch menu buttons, welcome
// pages): the text is split into program and arguments without a shell and started; when it
// names a media player, the next PlayerTimer tick starts playing.
class PlayerCommandStart {
 public:
  using Starter = std::function<SystemAPI::StartErgebnis(const QString& programm, const QStringList& argumente)>;

  // `player` may be nullptr while the media-player control does not exist.
  explicit PlayerCommandStart(PlayerControl* player, Starter starter = defaultStarter());

  SystemAPI::StartErgebnis ProgrammStarten(const QString& befehl);

  static Starter defaultStarter();

 private:
  PlayerControl* player_;
  Starter starter_;
};

}  // namespace korvian
