/*
 * Drives PlayerControl tick by tick on fake players, mixer, windows, notices and clock and checks
 * what each tick does to them. A test sets values and the state of the fakes, calls tick, which
 * can also move the clock forward, and then compares volume, recorded commands, raised windows or
 * flags. State carries over from one tick to the next, so the number and order of the ticks are
 * part of what is tested, and an extra tick often shows that nothing is repeated. Settings that a
 * test does not change come from the shared fixture.
 */
#include "main/shell/testing/player_fixture.h"

#include <gmock/gmock.h>

namespace korvian {
namespace {

using ::testing::ElementsAre;
using testing::FakePlayerNotices;

class PlayerTickTest : public testing::PlayerFixture {
 protected:
  void setVolume(double percent) { mixer.devices[0] = {percent, percent}; }
};

TEST_F(PlayerTickTest, VolumeFollowsTheSpeedBetweenAndBeyondTheThreePoints) {
  setValue(221, QStringLiteral("0"));
  struct Row {
    int speed;
    double start;
    double expected;
  };
  // The points are 30/50, 80/75 and 140/95. Each start is at most 6 from its target, so a single
  // tick arrives and stores the speed; a larger gap would take steps of 3.
  const Row rows[] = {
      {40, 53, 55},    // first line: 50 + 10 x 25 / 50
      {55, 60, 62},    // 62.5 rounds to even
      {80, 72, 75},    // the second point still on the first line
      {110, 80, 85},   // second line: 75 + 30 x 20 / 60
      {140, 92, 95},   // third point
      {150, 97, 98},   // beyond the last point the line goes on
      {170, 97, 100},  // never above 100
      {200, 4, 0},     // from value 236 the volume is 0
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.speed);
    // A reference speed of 0 makes each row a change of speed, whatever the row before left
    // behind.
    control.Bezugsgeschwindigkeit = 0;
    setVolume(row.start);
    fix.Geschwindigkeit = row.speed;
    tick();
    EXPECT_DOUBLE_EQ(volume(), row.expected);
    EXPECT_EQ(control.Bezugsgeschwindigkeit, row.speed);
    EXPECT_DOUBLE_EQ(control.Sollautstaerke, row.expected);
  }
}

TEST_F(PlayerTickTest, FromTheMuteSpeedTheVolumeIsZeroEvenWhileSpeaking) {
  fix.Geschwindigkeit = 210;
  setVolume(60);
  notices.queued = 1;
  notices.speaking = true;
  // The boost is worked out first, but the mute speed overrides it; with the boost on, no steps of
  // 3 are taken and the target is 0 at once.
  tick();
  EXPECT_DOUBLE_EQ(volume(), 0);
  EXPECT_EQ(runtime(221), "1");
  EXPECT_EQ(waits.size(), 9u) << "a drop of 60 points fades";
}

TEST_F(PlayerTickTest, BoostWithoutSpeedRegulationRaisesTheCurrentVolumeAndRestoresIt) {
  setCheck(205, false);
  setVolume(40);
  notices.queued = 1;
  tick();
  EXPECT_DOUBLE_EQ(volume(), 60);
  EXPECT_EQ(runtime(221), "1");
  EXPECT_EQ(runtime(230), "40");
  notices.speaking = true;
  notices.queued = 0;
  tick();
  EXPECT_DOUBLE_EQ(volume(), 60) << "the saved volume is the base while the boost lasts";
  notices.speaking = false;
  // This tick still starts at 60, so it writes 40 but keeps the flag; the next one finds 40 and
  // clears it.
  tick();
  EXPECT_DOUBLE_EQ(volume(), 40);
  EXPECT_EQ(runtime(221), "1") << "off only once the saved volume is reached";
  tick();
  EXPECT_EQ(runtime(221), "0");
  EXPECT_DOUBLE_EQ(volume(), 40);
  const size_t writes = mixer.writes.size();
  tick();
  EXPECT_EQ(mixer.writes.size(), writes);
}

TEST_F(PlayerTickTest, BoostWithSpeedRegulationRaisesTheSpeedTargetAndStepsBack) {
  fix.Geschwindigkeit = 80;
  setVolume(75);
  notices.queued = 1;
  tick();
  EXPECT_DOUBLE_EQ(volume(), 100) << "75 + 50 % is capped";
  EXPECT_EQ(runtime(221), "1");
  // With speed regulation the boost ends at once. The way down from 100 to 75 is more than 6, so
  // it goes by 3 per tick, and as the reference speed is not stored yet, the second tick goes on.
  notices.queued = 0;
  tick();
  EXPECT_EQ(runtime(221), "0");
  EXPECT_DOUBLE_EQ(volume(), 97);
  tick();
  EXPECT_DOUBLE_EQ(volume(), 94);
}

TEST_F(PlayerTickTest, LargeJumpsWithoutSpeechGoInStepsOfThree) {
  setValue(221, QStringLiteral("0"));
  fix.Geschwindigkeit = 140;
  setVolume(50);
  std::vector<double> seen;
  // From 50 it takes 13 ticks to 89 and a 14th to 95, which is within 6; the remaining ticks must
  // not move the volume.
  for (int n = 0; n < 20; ++n) {
    tick();
    seen.push_back(volume());
  }
  for (size_t n = 1; n < seen.size(); ++n) {
    const double step = seen[n] - seen[n - 1];
    EXPECT_TRUE(step == 3 || (seen[n] == 95 && step <= 6 && step >= 0) || step == 0) << n << ": " << step;
  }
  EXPECT_DOUBLE_EQ(seen.front(), 53);
  EXPECT_DOUBLE_EQ(seen.back(), 95);
  EXPECT_EQ(control.Bezugsgeschwindigkeit, 140);
}

TEST_F(PlayerTickTest, ValueZeroForTheBoostNeverChangesTheVolumeForSpeech) {
  setValue(221, QStringLiteral("0"));
  for (const bool speedRegulation : {false, true}) {
    SCOPED_TRACE(speedRegulation);
    setCheck(205, speedRegulation);
    fix.Geschwindigkeit = 80;
    // The reference equals the speed, so speech is the only thing left that could trigger a
    // change.
    control.Bezugsgeschwindigkeit = 80;
    setVolume(75);
    control.Sollautstaerke = 75;
    mixer.writes.clear();
    notices.queued = 2;
    notices.speaking = true;
    for (int n = 0; n < 5; ++n) tick();
    notices.queued = 0;
    notices.speaking = false;
    tick();
    EXPECT_TRUE(mixer.writes.empty());
    EXPECT_NE(runtime(221), "1");
  }
}

TEST_F(PlayerTickTest, AnOutsideChangeIsANavigationAnnouncement) {
  values.NaviTyp = 5;
  setValue(221, QStringLiteral("0"));
  setCheck(205, false);
  setCheck(246, false);
  struct Row {
    double outside;
    double afterwards;  // the volume after the first tick and the target after 13 s
  };
  // A louder volume is put 2 below the target of 50, a quieter one is left alone.
  for (const Row row : {Row{80, 48}, Row{30, 30}}) {
    SCOPED_TRACE(row.outside);
    setVolume(50);
    control.Sollautstaerke = 50;
    notices.zeit = 0;
    notices.posted.clear();
    notices.speaking = true;
    mixer.outsideChange(row.outside);
    tick();
    EXPECT_THAT(notices.posted, ElementsAre(FakePlayerNotices::Notice{" ", 215}));
    EXPECT_DOUBLE_EQ(volume(), row.afterwards);
    const qint64 start = notices.zeit;
    EXPECT_EQ(start, clock.tickMs());
    notices.speaking = false;
    // 12000 ms is within the 13000 and 1001 more is just past it; only then the volume kept
    // becomes the target, and the tick after sees no difference and clears the time.
    tick(12000);
    EXPECT_FLOAT_EQ(control.Sollautstaerke, 50);
    EXPECT_EQ(notices.zeit, start);
    tick(1001);
    EXPECT_FLOAT_EQ(control.Sollautstaerke, row.afterwards) << "a volume kept 13 s is the target";
    tick();
    EXPECT_EQ(notices.zeit, 0);
  }
}

TEST_F(PlayerTickTest, NoAnnouncementWithoutTheWatchOrAnOldNavigationProgram) {
  setValue(221, QStringLiteral("0"));
  setCheck(205, false);
  for (const auto& [naviTyp, watch] : {std::pair{3, true}, std::pair{5, false}}) {
    values.NaviTyp = naviTyp;
    setCheck(245, watch);
    setVolume(50);
    control.Sollautstaerke = 50;
    mixer.outsideChange(80);
    tick();
    EXPECT_EQ(notices.zeit, 0);
  }
}

TEST_F(PlayerTickTest, TheNavigationWindowComesForwardAndThePreviousOneBackAfterValue219) {
  values.NaviTyp = 5;
  setValue(221, QStringLiteral("0"));
  setCheck(205, false);
  setValue(219, QStringLiteral("10"));
  constexpr WindowHandle kNavi = 0x50;
  display.windows = {{kNavi, QStringLiteral("Sygic Drive")}, {kOwnWindow, QStringLiteral("Korvian")}};
  setVolume(50);
  control.Sollautstaerke = 50;
  mixer.outsideChange(70);
  tick();
  EXPECT_THAT(display.activated, ElementsAre(kNavi));
  EXPECT_EQ(control.NaviWechsel.vorher, kOwnWindow);
  const qint64 switched = control.NaviWechsel.tick;
  EXPECT_GT(switched, 0);
  tick();
  EXPECT_EQ(display.activated.size(), 1u) << "one switch at a time";
  // Making target and volume equal ends the announcement; only then does value 219 count, here 10
  // s since the switch, so 9000 ms is too early and 1001 more is enough.
  setVolume(48);
  control.Sollautstaerke = 48;
  tick(9000);
  EXPECT_EQ(notices.zeit, 0);
  EXPECT_EQ(display.activated.size(), 1u);
  tick(1000 + 1);
  EXPECT_THAT(display.activated, ElementsAre(kNavi, kOwnWindow));
  EXPECT_EQ(control.NaviWechsel.tick, 0);
}

TEST_F(PlayerTickTest, TheFirstPlayerIsPausedOnceAndResumedOnlyWhenTheProgramPausedIt) {
  players.add(kPlayerA, PlaybackStatus::Playing, {QStringLiteral("Artist")}, QStringLiteral("Song"));
  notices.queued = 1;
  tick();
  tick();
  EXPECT_THAT(players.commands, ElementsAre("Pause org.mpris.MediaPlayer2.a"));
  EXPECT_TRUE(control.WinampPausiert);
  // WinampPausiert is still set, so the player is not paused a second time.
  players.state[kPlayerA].status = PlaybackStatus::Playing;  // the user plays on during speech
  tick();
  EXPECT_THAT(players.commands, ElementsAre("Pause org.mpris.MediaPlayer2.a"));
  players.state[kPlayerA].status = PlaybackStatus::Paused;
  notices.queued = 0;
  tick();
  tick();
  EXPECT_THAT(players.commands,
              ElementsAre("Pause org.mpris.MediaPlayer2.a", "Play org.mpris.MediaPlayer2.a"));
}

TEST_F(PlayerTickTest, APlayerPausedByItsUserIsNotResumed) {
  // Halted before the speech, so WinampPausiert is not set and the quiet tick has nothing to
  // resume.
  players.add(kPlayerA, PlaybackStatus::Paused, {}, QStringLiteral("Song"));
  notices.queued = 1;
  tick();
  notices.queued = 0;
  tick();
  EXPECT_TRUE(players.commands.isEmpty());

  players.state[kPlayerA].status = PlaybackStatus::Playing;
  // The key sets PlayerPauseNutzer, which holds as long as the song stays the same.
  control.Taste(PlayerTaste::PauseUmschalten);
  EXPECT_TRUE(control.PlayerPauseNutzer);
  players.commands.clear();
  notices.queued = 1;
  tick();
  notices.queued = 0;
  tick();
  EXPECT_TRUE(players.commands.isEmpty());
}

TEST_F(PlayerTickTest, OtherPlayersPauseOnlyWhenPlayingAndOnlyThoseResume) {
  players.add(kPlayerA, PlaybackStatus::Stopped);
  // a holds the first player's role, so only b and c are handled as other players, and of these
  // only b is playing.
  players.add(kPlayerB, PlaybackStatus::Playing);
  players.add(QStringLiteral("org.mpris.MediaPlayer2.c"), PlaybackStatus::Paused);
  notices.speaking = true;
  tick();
  tick();
  EXPECT_THAT(players.commands, ElementsAre("Pause org.mpris.MediaPlayer2.b"));
  EXPECT_TRUE(control.PlayerPausiert);
  notices.speaking = false;
  tick();
  EXPECT_THAT(players.commands,
              ElementsAre("Pause org.mpris.MediaPlayer2.b", "Play org.mpris.MediaPlayer2.b"));
  EXPECT_FALSE(control.PlayerPausiert);
}

TEST_F(PlayerTickTest, ANewSongAndTheGonePlayerAreAnnounced) {
  setCheck(38, false);
  players.add(kPlayerA, PlaybackStatus::Playing, {QStringLiteral("Artist")}, QStringLiteral("Song"));
  tick();
  tick();
  players.state[kPlayerA].artists.clear();
  players.state[kPlayerA].title = QStringLiteral("Other");
  tick();
  players.leave(kPlayerA);
  tick();
  tick();
  EXPECT_THAT(noticeTexts(), ElementsAre("Title: Artist - Song", "Title: Other", "Player closed"));
  EXPECT_EQ(notices.posted.front().category, 2);
  EXPECT_TRUE(control.SongTitel.isEmpty());

  // The check silences the notice only; the title is still stored.
  setCheck(38, true);
  notices.posted.clear();
  players.add(kPlayerB, PlaybackStatus::Playing, {}, QStringLiteral("Quiet"));
  tick();
  EXPECT_TRUE(notices.posted.empty());
  EXPECT_EQ(control.SongTitel, "Quiet");
}

TEST_F(PlayerTickTest, TheRoleStaysWithTheFirstPlayerWhileItIsThere) {
  players.add(kPlayerA, PlaybackStatus::Playing);
  players.add(kPlayerB, PlaybackStatus::Playing);
  EXPECT_EQ(control.vorhandeneRolle(), PlayerRolle::Winamp);
  players.leave(kPlayerA);
  // b takes the role while a is gone and keeps it when a returns, so its Pause comes first and the
  // other players follow.
  EXPECT_EQ(control.vorhandeneRolle(), PlayerRolle::Winamp);
  players.add(kPlayerA, PlaybackStatus::Playing);
  notices.queued = 1;
  tick();
  // b holds the role now: paused through the role, a as another player.
  EXPECT_TRUE(control.WinampPausiert);
  EXPECT_THAT(players.commands, ElementsAre("Pause org.mpris.MediaPlayer2.b", "Pause org.mpris.MediaPlayer2.a"));
}

TEST_F(PlayerTickTest, TheIntervalAfterAPlayerStartPlaysAndReturnsTo150) {
  players.add(kPlayerA, PlaybackStatus::Stopped);
  control.PlayerGestartet();
  // While the timer has this interval, a quiet tick counts as the one after a start, even without
  // speech before it; the same tick sets 150 again.
  EXPECT_EQ(timer.interval(), 2500);
  tick(2500);
  EXPECT_THAT(players.commands, ElementsAre("Play org.mpris.MediaPlayer2.a"));
  EXPECT_EQ(timer.interval(), 150);
}

TEST_F(PlayerTickTest, KeyStringPlayersAreRaisedInTurnAndTheForegroundRestoredAfterEach) {
  setValue(237, QStringLiteral("*Radio*"));
  setValue(238, QStringLiteral("p"));
  setValue(239, QStringLiteral("q"));
  // Column 2 holds a window pattern, then the pause keys and the play keys; column 4 has a pattern
  // that matches no window, so its row 4 stays empty.
  values.AudioProgramme[1][2] = QStringLiteral("*cpos*");
  values.AudioProgramme[2][2] = QStringLiteral("ab");
  values.AudioProgramme[3][2] = QStringLiteral("c");
  values.AudioProgramme[1][4] = QStringLiteral("*Nowhere*");
  display.windows = {{0x10, QStringLiteral("Web Radio")},
                     {0x20, QStringLiteral("CPOS Player")},
                     {kOwnWindow, QStringLiteral("Korvian")}};
  control.FensterSuchen();
  EXPECT_EQ(control.PlayerFenster, 0x10u);
  EXPECT_EQ(values.AudioProgramme[4][4], QString());
  EXPECT_EQ(control.vorhandeneRolle(), PlayerRolle::PlayerAnwendung);

  notices.queued = 1;
  tick();
  EXPECT_THAT(display.activated, ElementsAre(0x10, kOwnWindow, 0x20, kOwnWindow));
  const auto keys = [&] {
    int presses = 0;
    for (const auto& input : display.inputs) presses += input.kind == testing::FakeWindowSystem::Input::Key && input.press;
    return presses;
  };
  EXPECT_EQ(keys(), 3) << "p, then a and b";
  EXPECT_EQ(std::count(waits.begin(), waits.end(), 150), 2) << "cpos keys wait 150 ms each";
  EXPECT_EQ(display.active, kOwnWindow);

  display.activated.clear();
  display.inputs.clear();
  notices.queued = 0;
  tick();
  EXPECT_THAT(display.activated, ElementsAre(0x10, kOwnWindow, 0x20, kOwnWindow));
  EXPECT_EQ(keys(), 2) << "q, then c";
}

TEST_F(PlayerTickTest, NoKeysWhenThePlayerDoesNotComeToTheFront) {
  setValue(237, QStringLiteral("*Radio*"));
  display.windows = {{0x10, QStringLiteral("Web Radio")}};
  control.FensterSuchen();
  // The player was found but cannot be raised now; sending the keys anyway would type them into
  // another window. The pause counts as done all the same.
  display.windows.clear();
  display.display = false;  // nothing can be activated any more
  notices.queued = 1;
  tick();
  EXPECT_TRUE(display.inputs.empty());
  EXPECT_TRUE(control.PlayerPausiert);
}

TEST_F(PlayerTickTest, ATickDuringATickDoesNothing) {
  // The fade of a tick lets events run; a tick arriving then would end the boost it just began.
  PlayerControl* self = nullptr;
  int nested = 0;
  const std::function<void(int)> ticking = [&](int ms) {
    ++nested;
    clock.advanceMs(ms);
    // An inner tick that did run would find silence and clear slot 221; the 1 checked at the end
    // shows that it did not.
    notices.queued = 0;
    self->Tick();
  };
  SoundVolume fading(mixer, ticking);
  PlayerControl outer{PlayerControlLinks{values, fix, notices, players, fading, services, display, timer,
                                         [] { return true; }, ticking}};
  // The wait function had to exist before outer, so the pointer can only be set here, ahead of the
  // first tick.
  self = &outer;
  fix.Geschwindigkeit = 210;
  setVolume(60);
  notices.queued = 1;
  outer.Tick();
  EXPECT_EQ(nested, 9);
  EXPECT_DOUBLE_EQ(volume(), 0);
  EXPECT_EQ(runtime(221), "1");
}

}  // namespace
}  // namespace korvian
