/*
 * Runs command texts through a starter that only records what it is given, so no program is really
 * started. The first test looks at the recorded program and arguments; the others look at the
 * interval of the player timer, which shows whether PlayerGestartet took effect.
 */
#include "main/shell/player/player_command_start.h"

#include "main/shell/testing/player_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace korvian {
namespace {

using SystemAPI::StartErgebnis;

class PlayerCommandStartTest : public testing::PlayerFixture {
 protected:
  struct Started {
    QString program;
    QStringList arguments;
  };
  // The lambda keeps only the fixture's address and touches the list when a command is started, by
  // which time the member declared after it exists.
  PlayerCommandStart starter{&control, [this](const QString& program, const QStringList& arguments) {
                               started.push_back({program, arguments});
                               return StartErgebnis::Gestartet;
                             }};
  std::vector<Started> started;
};

TEST_F(PlayerCommandStartTest, CommandTextsAreSplitWithoutAShell) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString withBlanks = folder.filePath(QStringLiteral("my player.sh"));
  QFile file(withBlanks);
  // The file must exist, or its path would be split at the blank in "my player.sh".
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  struct Row {
    QString command;
    QString program;
    QStringList arguments;
  };
  const Row rows[] = {
      {withBlanks, withBlanks, {}},
      {QStringLiteral("\"/opt/my tools/radio\" --station \"Radio One\" -v"), QStringLiteral("/opt/my tools/radio"),
       {QStringLiteral("--station"), QStringLiteral("Radio One"), QStringLiteral("-v")}},
      {QStringLiteral("https://example.org/a b?x=1"), QStringLiteral("https://example.org/a b?x=1"), {}},
      {QStringLiteral("nothing-here --now; rm -rf x"), QStringLiteral("nothing-here"),
       {QStringLiteral("--now;"), QStringLiteral("rm"), QStringLiteral("-rf"), QStringLiteral("x")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command.toStdString());
    started.clear();
    EXPECT_EQ(starter.ProgrammStarten(row.command), StartErgebnis::Gestartet);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, row.program);
    EXPECT_EQ(started[0].arguments, row.arguments);
  }
  // The list is emptied first, so that an entry found afterwards could only come from the blank
  // command.
  started.clear();
  EXPECT_EQ(starter.ProgrammStarten(QStringLiteral("   ")), StartErgebnis::Fehlgeschlagen);
  EXPECT_TRUE(started.empty());
}

TEST_F(PlayerCommandStartTest, StartingAMediaPlayerMakesTheNextTickPlay) {
  struct Row {
    const char* command;
    int interval;
  };
  // The second row matches although its case is mixed and an argument follows; xterm and mpv are
  // not among the names looked for, so their interval stays.
  for (const Row row : {Row{"winamp.exe", 2500}, Row{"C:\\Programs\\WMPlayer\\wmplayer.exe /play", 2500},
                        Row{"/usr/bin/xterm -e top", 155}, Row{"mpv song.ogg", 155}}) {
    SCOPED_TRACE(row.command);
    // 155 is neither the normal interval (150) nor the one after a start (2500), so an untouched
    // timer can be told from one that was set to either.
    timer.setInterval(155);
    // A recognised start sets both flags, and with them still set the next row's start would be
    // ignored.
    control.PlayerPausiert = control.WinampPausiert = false;
    starter.ProgrammStarten(QString::fromLatin1(row.command));
    EXPECT_EQ(timer.interval(), row.interval);
  }
}

TEST_F(PlayerCommandStartTest, NoPlayAfterTheStartWhilePlayersArePaused) {
  // One flag is set per round with the other two cleared, which shows that each of them alone
  // holds the play back.
  for (bool* flag : {&control.PlayerPauseNutzer, &control.PlayerPausiert, &control.WinampPausiert}) {
    control.PlayerPauseNutzer = control.PlayerPausiert = control.WinampPausiert = false;
    *flag = true;
    timer.setInterval(155);
    starter.ProgrammStarten(QStringLiteral("winamp.exe"));
    EXPECT_EQ(timer.interval(), 155);
  }
}

TEST_F(PlayerCommandStartTest, AFailedStartStillArmsThePlay) {
  PlayerCommandStart failing(&control, [](const QString&, const QStringList&) {
    return StartErgebnis::Fehlgeschlagen;
  });
  // The caller gets the failure, yet the timer is set as after a successful start, since the name
  // in the text alone decides.
  EXPECT_EQ(failing.ProgrammStarten(QStringLiteral("winamp.exe")), StartErgebnis::Fehlgeschlagen);
  EXPECT_EQ(timer.interval(), 2500);
}

}  // namespace
}  // namespace korvian
