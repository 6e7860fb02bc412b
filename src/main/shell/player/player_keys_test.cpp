/*
 * Presses player keys on a PlayerControl built on fakes and checks the commands, notices, window
 * changes and pause flags that follow. One test drives two media players, one an application
 * window that takes key strings, and the others cover having no player and ending players. Rows
 * share one control, so each table loop resets the flags and recorded calls before it presses
 * anything.
 */
#include "main/shell/testing/player_fixture.h"

#include <gmock/gmock.h>

namespace korvian {
namespace {

using ::testing::ElementsAreArray;

constexpr PlayerTaste Y = PlayerTaste::Zurueck;
constexpr PlayerTaste B = PlayerTaste::Weiter;
constexpr PlayerTaste V = PlayerTaste::Stopp;
constexpr PlayerTaste X = PlayerTaste::Abspielen;
constexpr PlayerTaste C = PlayerTaste::PauseUmschalten;

struct KeyRow {
  const char* name;
  std::vector<PlayerTaste> keys;
  QStringList commands;            // of the players (a: the first, b: the second)
  std::vector<QString> notices;
  bool pauseNutzer, pausiert, winampPausiert;
};

class PlayerKeysTest : public testing::PlayerFixture {
 protected:
  void press(const KeyRow& row) {
    for (PlayerTaste key : row.keys) control.Taste(key);
    QStringList shortened;
    // The copy is shortened, not the recorded command: "Pause org.mpris.MediaPlayer2.a" is
    // compared as "Pause a".
    for (QString command : std::as_const(players.commands)) {
      shortened.append(command.replace(QLatin1String("org.mpris.MediaPlayer2."), QString()));
    }
    EXPECT_EQ(shortened, row.commands);
    EXPECT_THAT(noticeTexts(), ElementsAreArray(row.notices));
    EXPECT_EQ(control.PlayerPauseNutzer, row.pauseNutzer);
    EXPECT_EQ(control.PlayerPausiert, row.pausiert);
    EXPECT_EQ(control.WinampPausiert, row.winampPausiert);
  }
};

TEST_F(PlayerKeysTest, TheFirstPlayer) {
  // All commands go to a, the first player, though b plays too. Once C has set PlayerPausiert it
  // stays true, because playing and stopping clear only the other two flags.
  const KeyRow rows[] = {
      {"Y", {Y}, {"Previous a"}, {"Previous title"}, false, false, false},
      {"B", {B}, {"Next a"}, {"Next title"}, false, false, false},
      {"V", {V}, {"Stop a"}, {"Stop"}, false, false, false},
      {"X", {X}, {"Play a"}, {"Play"}, false, false, false},
      {"C", {C}, {"Pause a"}, {"Pause"}, true, true, true},
      {"C twice", {C, C}, {"Pause a", "Play a"}, {"Pause", "Play"}, false, true, false},
      {"C then V", {C, V}, {"Pause a", "Stop a"}, {"Pause", "Stop"}, false, true, false},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.name);
    players = {};
    players.add(kPlayerA, PlaybackStatus::Playing);
    players.add(kPlayerB, PlaybackStatus::Playing);
    notices.posted.clear();
    control.PlayerPauseNutzer = control.PlayerPausiert = control.WinampPausiert = false;
    press(row);
  }
}

TEST_F(PlayerKeysTest, ThePlayerApplicationGetsItsKeyStrings) {
  setValue(237, QStringLiteral("*Radio*"));
  setValue(238, QStringLiteral("p"));
  setValue(239, QStringLiteral("q"));
  display.windows = {{0x10, QStringLiteral("Web Radio")}, {kOwnWindow, QStringLiteral("Korvian")}};
  // The window list has to be set first, as the search takes the window that matches "*Radio*"
  // from it.
  control.FensterSuchen();
  struct Row {
    const char* name;
    std::vector<PlayerTaste> keys;
    std::vector<WindowHandle> activated;
    int keyPresses;
    bool paused;
  };
  // The first window raised is the player and the second the one in front before. On the second C
  // PlayerPausiert is set, so it sends value 239 and clears the flag.
  const Row rows[] = {
      {"Y, B and V do nothing", {Y, B, V}, {}, 0, false},
      {"X plays", {X}, {0x10, kOwnWindow}, 1, false},
      {"C pauses", {C}, {0x10, kOwnWindow}, 1, true},
      {"C twice", {C, C}, {0x10, kOwnWindow, 0x10, kOwnWindow}, 2, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    display.activated.clear();
    display.inputs.clear();
    control.PlayerPausiert = control.PlayerPauseNutzer = false;
    for (PlayerTaste key : row.keys) control.Taste(key);
    EXPECT_EQ(display.activated, row.activated);
    int presses = 0;
    // Counting only presses keeps the release of a key out of the count.
    for (const auto& input : display.inputs) presses += input.press ? 1 : 0;
    EXPECT_EQ(presses, row.keyPresses);
    EXPECT_EQ(control.PlayerPausiert, row.paused);
    EXPECT_EQ(control.PlayerPauseNutzer, row.paused);
  }
  EXPECT_TRUE(notices.posted.empty());
}

TEST_F(PlayerKeysTest, WithoutAnyPlayerAKeyDoesNothing) {
  EXPECT_EQ(control.vorhandeneRolle(), PlayerRolle::Keine);
  for (PlayerTaste key : {Y, B, V, X, C}) control.Taste(key);
  EXPECT_TRUE(notices.posted.empty());
  EXPECT_FALSE(control.PlayerPauseNutzer);
  EXPECT_TRUE(display.activated.empty());
}

TEST_F(PlayerKeysTest, TheEndQuitsEveryPlayerThatAllowsIt) {
  players.add(kPlayerA, PlaybackStatus::Playing, {}, {}, true);
  players.add(kPlayerB, PlaybackStatus::Playing, {}, {}, false);
  control.PlayerBeenden();
  // b does not allow Quit, so it gets no command and is still listed.
  EXPECT_EQ(players.commands, QStringList{"Quit org.mpris.MediaPlayer2.a"});
  EXPECT_EQ(players.players(), QStringList{kPlayerB});
}

}  // namespace
}  // namespace korvian
