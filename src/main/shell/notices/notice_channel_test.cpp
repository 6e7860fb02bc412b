/*
 * Drives a NoticeChannel against a fake view, sound player and voice, and reads the results from
 * the queue slots, the info text and what the fakes recorded. The clock stands still until a test
 * advances it, so expiry times can be compared exactly. Most tests call SpracheTick themselves
 * instead of waiting for the timer, and let the fake voice finish by hand, which decides whether
 * the channel counts as busy when the next notice or tick arrives.
 */
#include "main/shell/notices/notice_channel.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "platform/testing/fake_sound_player.h"
#include "platform/testing/fake_speech_voice.h"

#include <QFile>
#include <QTemporaryDir>

namespace korvian {
namespace {

using testing::FakeSoundPlayer;
using testing::FakeSpeechVoice;

// Records what the channel asks of the main window. The two flags choose the branch in anzeigen:
// loopRuns holds everything back, plainControls leaves out only the redraw.
class FakeNoticeView final : public NoticeView {
 public:
  bool ablaufTimerLaeuft() const override { return loopRuns; }
  void infoTextZeigen(const QString& text) override { shown.append(text); }
  bool einfacheSteuerelemente() const override { return plainControls; }
  void GDIZeichnen() override { ++redraws; }
  void Pause(int ms) override { pauses.append(ms); }

  bool loopRuns = false;
  bool plainControls = false;
  QStringList shown;
  int redraws = 0;
  QList<int> pauses;
};

class NoticeChannelTest : public ::testing::Test {
 protected:
  NoticeChannelTest() {
    testing::coreApplication();
    takeDialogDefaults(settings);
    // Checks 221 to 228 switch on speech classes 1 to 8, so a test only has to switch off what it
    // is about.
    for (int check = 221; check <= 228; ++check) settings.EinstCheck[check] = true;
    // With check 39 on, each shown notice would also ask the view for a pause.
    settings.EinstCheck[39] = false;
    auto fake = std::make_unique<FakeSpeechVoice>();
    // The channel owns the voice; this plain pointer is taken before the move and is valid only
    // until another voice, or none, is set.
    voice = fake.get();
    channel.setSpeechVoice(std::move(fake));
  }

  // Runs timer ticks until the queue is empty, letting each text finish; the spoken texts.
  QStringList drain() {
    // The limit of 100 ticks ends the loop should the queue fail to empty.
    for (int tick = 0; tick < 100 && channel.warteschlange.HinweisAnzahl > 0; ++tick) {
      channel.SpracheTick();
      voice->finish();
    }
    // The list holds everything spoken since the test began, not only during this call, so
    // expected lists include earlier announcements.
    return voice->spoken;
  }

  SettingsArrays settings;
  LanguageTexts texts;
  ManualClock clock{QDateTime(QDate(2026, 5, 4), QTime(10, 0))};
  UnavailableClockSetter setter;
  ClockShift zeit{clock, setter};
  FakeNoticeView view;
  FakeSoundPlayer sound;
  DebugLog log;
  // Keeps references to the members above it, so it has to be declared after them: it is then
  // built last and destroyed before them.
  NoticeChannel channel{view, settings, texts, zeit, sound, log};
  FakeSpeechVoice* voice = nullptr;
};

TEST_F(NoticeChannelTest, RepeatedNoticeKeepsOneEntryWithTheLaterExpiry) {
  channel.Hinweis("Stau", 2, false, 120);
  clock.advanceMs(5000);
  channel.Hinweis("Stau", 2, false, 120);
  EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 1);
  // The first call set the expiry to 10:02:00; the second, five seconds later, moves the same
  // entry to 10:02:05.
  EXPECT_EQ(channel.warteschlange.HinweisListe[1].Ablauf, clock.now().addSecs(120));
}

// Once 20 entries wait, a further notice overwrites the last slot: "Hinweis 20" is lost, and the
// older 19 keep their places.
TEST_F(NoticeChannelTest, TwentyFirstNoticeReplacesTheTwentieth) {
  for (int n = 1; n <= 21; ++n) channel.Hinweis(QString("Hinweis %1").arg(n), 2, false, 120);
  EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 20);
  EXPECT_EQ(channel.warteschlange.HinweisListe[19].Text, "Hinweis 19");
  EXPECT_EQ(channel.warteschlange.HinweisListe[20].Text, "Hinweis 21");
}

TEST_F(NoticeChannelTest, NoticeThatOutlivesItsLifetimeIsDroppedUnspoken) {
  channel.Hinweis("Lange Ansage", 2, false, 120);
  channel.SpracheTick();  // speaking now
  // Expires at 10:00:10 while the long text is still being spoken; the clock then moves to
  // 10:00:12, so the next tick takes it out without speaking it.
  channel.Hinweis("Kurz", 2, false, 10);
  clock.advanceMs(12000);
  voice->finish();
  channel.SpracheTick();
  EXPECT_EQ(voice->spoken, QStringList{"Lange Ansage"});
  EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 0);
}

TEST_F(NoticeChannelTest, AlertCutsMessageIsSpokenThenTheMessageAgain) {
  channel.Hinweis("Meldung", 105, false, 120);
  channel.SpracheTick();
  ASSERT_TRUE(voice->isSpeaking());
  // The tick has moved "Meldung" to slot 0 and left the count at 0. The alert takes slot 1 and
  // brings slot 0 back as slot 2, which is why the cut message is heard again from its start.
  channel.Hinweis("Achtung Blitzer", 205, false, 120);
  EXPECT_FALSE(voice->isSpeaking());
  EXPECT_EQ(voice->stops, 1);
  EXPECT_EQ(drain(), (QStringList{"Meldung", "Achtung Blitzer", "Meldung"}));
}

TEST_F(NoticeChannelTest, AlertWhileIdleQueuesLikeANotice) {
  channel.Hinweis("Achtung", 205, false, 120);
  EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 1);
  // The priority is set when the notice is queued, not when it is spoken; no tick has run yet.
  EXPECT_EQ(voice->priority(), SpeechPriority::Alert);
  EXPECT_EQ(voice->stops, 0);
}

// Received sentences go in front of the info text without showing it; a notice then shows them
// below itself, and endless reception keeps the text bounded.
TEST_F(NoticeChannelTest, RawSentencesGoInFrontOfTheInfoText) {
  channel.Hinweis("Erster", 2, false, 120);
  const qsizetype shownBefore = view.shown.size();
  channel.infoVoranstellen("$GPGGA,1\r\n");
  channel.infoVoranstellen("$GPRMC,2\r\n");
  EXPECT_EQ(channel.infoText(), "$GPRMC,2\r\n$GPGGA,1\r\nErster\n--------------\n");
  EXPECT_EQ(view.shown.size(), shownBefore);
  channel.Hinweis("Zweiter", 2, false, 120);
  EXPECT_TRUE(channel.infoText().startsWith("Zweiter\n--------------\n$GPRMC,2\r\n$GPGGA,1\r\n"));
  for (int i = 0; i < 1000; ++i) channel.infoVoranstellen("$GPGSV,3,1,12,01,02,03,04,05,06,07,08*00\r\n");
  // Old text is cut to 1200 characters before a sentence goes in front, so with 42 characters per
  // sentence the text settles at 1242, below the limit of 1264.
  EXPECT_LE(channel.infoText().size(), kInfoTextRest + 64);
}

TEST_F(NoticeChannelTest, GermanUnitsAreSpokenAsWordsButShownAbbreviated) {
  channel.Hinweis("Ankunft in 12 min", 2, false, 120);
  EXPECT_EQ(channel.warteschlange.HinweisListe[1].Text, "Ankunft in 12 Minuten");
  EXPECT_TRUE(channel.infoText().startsWith("Ankunft in 12 min\n"));
  // The refreshed notice is compared as it will be spoken, so it keeps one entry.
  channel.Hinweis("Ankunft in 12 min", 2, false, 120);
  EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 1);
}

TEST_F(NoticeChannelTest, CategoryRulesForShowingAndSpeaking) {
  struct Row {
    int kat;
    int checkOff;  // a speech check switched off, 0 none
    bool allSpeechOff;
    bool shown;
    bool queued;
  };
  const Row rows[] = {
      {0, 0, false, true, false},      // class 0 is never spoken
      {2, 0, false, true, true},
      {2, 222, false, true, false},
      {104, 0, false, false, true},    // 100..200 never shown
      {106, 226, false, false, false}, // greeting with its check off: nothing
      {205, 0, false, false, true},
      {215, 0, true, false, true},     // forced whatever the settings
      {99, 0, false, true, false},     // class 99 has no check setting
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kat);
    // Restores all checks first, because a check switched off for one row would otherwise stay off
    // in the next. Category 2 depends on check 222 and category 106 on check 226.
    for (int check = 221; check <= 228; ++check) settings.EinstCheck[check] = !row.allSpeechOff;
    if (row.checkOff) settings.EinstCheck[row.checkOff] = false;
    // Emptied so that a count of 1 can come only from this row; with the equal text still waiting,
    // a new notice would merge into it and look the same.
    channel.warteschlange = {};
    const QString before = channel.infoText();
    channel.Hinweis("Text", row.kat, false, 120);
    EXPECT_EQ(channel.infoText() != before, row.shown);
    EXPECT_EQ(channel.warteschlange.HinweisAnzahl, row.queued ? 1 : 0);
  }
}

TEST_F(NoticeChannelTest, WithoutVoiceNoticesAreShownAndSoundedOnly) {
  QTemporaryDir dir;
  const QString wav = dir.filePath("ding.wav");
  QFile file(wav);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("RIFF");
  file.close();
  // Entry 220 + 2 is the sound of class 2. Only the existence of the file is tested before it is
  // played, so its content does not matter to the channel.
  settings.EinstWerte[1][222] = wav;
  // Destroys the fake voice, so the fixture's voice pointer must not be used from here on.
  channel.setSpeechVoice(nullptr);
  EXPECT_FALSE(channel.SpracheAktiv);
  channel.Hinweis("Verbunden", 2, true, 120);
  EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 0);
  EXPECT_EQ(sound.played, QStringList{wav});
  EXPECT_EQ(view.shown.size(), 1);
}

TEST_F(NoticeChannelTest, SoundPlaysOnlyForClassesOneToFiveWithAnExistingFile) {
  QTemporaryDir dir;
  const QString wav = dir.filePath("ton.wav");
  QFile file(wav);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  settings.EinstWerte[1][223] = wav;
  settings.EinstWerte[1][225] = dir.filePath("fehlt.wav");
  // Class 6 gets an existing file on purpose: only the limit to classes 1 to 5 can keep it silent.
  settings.EinstWerte[1][226] = wav;
  channel.Hinweis("Fehler", 3, true, 120);
  channel.Hinweis("Fehler ohne Ton", 3, false, 120);
  channel.Hinweis("Meldung", 105, true, 120);   // file missing: nothing
  channel.Hinweis("Willkommen", 106, true, 120);  // class 6 has no sound
  EXPECT_EQ(sound.played, QStringList{wav});
}

TEST_F(NoticeChannelTest, SpeakErrorBecomesAnUnspokenCategoryZeroNotice) {
  struct Row {
    SpeakResult result;
    QString notice;
  };
  const Row rows[] = {
      {{SpeakResult::Status::NoAudioDevice, {}}, "Speak Error! No Audio Device!"},
      {{SpeakResult::Status::VoiceFailed, {}}, "Speak Error! Please change Voice!"},
      {{SpeakResult::Status::Failed, "kaputt"}, "Speak Error! kaputt"},
  };
  for (const Row& row : rows) {
    voice->nextResult = row.result;
    channel.Hinweis("Hallo", 2, false, 120);
    channel.SpracheTick();
    EXPECT_TRUE(channel.infoText().startsWith(row.notice + "\n"));
    // The text was taken out before it failed and the error itself is not queued; otherwise the
    // failing voice would be handed its own error message.
    EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 0);
  }
  EXPECT_TRUE(voice->spoken.isEmpty());
}

TEST_F(NoticeChannelTest, NothingIsSpokenWhileAnotherProgramAnnounces) {
  channel.NaviAnsageZeit = 12345;
  channel.Hinweis("Meldung", 2, false, 120);
  // The foreign announcement counts as busy, so the alert shifts the queue by two although nothing
  // was taken yet: slot 1 holds "Achtung", slot 2 the empty slot 0, slot 3 "Meldung". The empty
  // entry is later dropped by a tick of its own.
  channel.Hinweis("Achtung", 205, false, 120);
  channel.SpracheTick();
  EXPECT_TRUE(voice->spoken.isEmpty());
  EXPECT_TRUE(channel.SpracheBeschaeftigt());
  channel.NaviAnsageZeit = 0;
  EXPECT_EQ(drain(), (QStringList{"Achtung", "Meldung"}));
}

TEST_F(NoticeChannelTest, EndlessAlertsStayWithinTheTableAndDrainInOrder) {
  channel.Hinweis("Meldung", 105, false, 600);
  // Keeps the channel busy, so each alert takes the path that shifts the queue by two slots and
  // the count would pass the end of the table without its limit.
  channel.NaviAnsageZeit = 1;
  for (int n = 1; n <= 40; ++n) {
    channel.Hinweis(QString("Alarm %1").arg(n), 205, false, 600);
    ASSERT_LE(channel.warteschlange.HinweisAnzahl, kHinweisLetzterPlatz);
  }
  EXPECT_EQ(channel.warteschlange.HinweisListe[1].Text, "Alarm 40");
  // Read from the table itself, since alerts push older entries out at its end. Empty slots are
  // left out because a tick drops them unspoken; with 600 seconds of lifetime and a standing clock
  // nothing expires.
  QStringList expected;
  for (int slot = 1; slot <= channel.warteschlange.HinweisAnzahl; ++slot) {
    if (!channel.warteschlange.HinweisListe[slot].Text.isEmpty()) {
      expected.append(channel.warteschlange.HinweisListe[slot].Text);
    }
  }
  channel.NaviAnsageZeit = 0;
  EXPECT_EQ(drain(), expected);
}

TEST_F(NoticeChannelTest, TimerStopsAndReturnsToItsIntervalWhenTheQueueEmpties) {
  // Stands for a changed interval; the tick that empties the queue has to put back 2000 as well as
  // stop the timer.
  channel.Sprache.setInterval(5000);
  channel.Hinweis("Eins", 2, false, 120);
  EXPECT_TRUE(channel.Sprache.isActive());
  channel.SpracheTick();
  EXPECT_FALSE(channel.Sprache.isActive());
  EXPECT_EQ(channel.Sprache.interval(), 2000);
  // The last spoken notice stays in slot 1 for the repeat key.
  EXPECT_EQ(channel.warteschlange.HinweisListe[1].Text, "Eins");
}

TEST_F(NoticeChannelTest, SteadyNoticesDoNotPostponeTheTick) {
  channel.Hinweis("Erster", 2, false, 120);
  const int remaining = channel.Sprache.remainingTime();
  // Waits until the running timer has visibly counted down. A restart by the second notice would
  // lift the remaining time back to about the full interval.
  ASSERT_TRUE(testing::waitUntil([&] { return channel.Sprache.remainingTime() < remaining; }));
  channel.Hinweis("Zweiter", 2, false, 120);
  EXPECT_LT(channel.Sprache.remainingTime(), remaining);
}

TEST_F(NoticeChannelTest, InfoTextKeepsNewestFirstAndCutsTheOldText) {
  channel.Hinweis("Erster", 0, false, 120);
  channel.Hinweis("Zweiter", 0, false, 120);
  EXPECT_EQ(channel.infoText(), "Zweiter\n--------------\nErster\n--------------\n");
  EXPECT_TRUE(channel.infoGeaendert());
  channel.Hinweis(QString(2000, 'x'), 0, false, 120);
  channel.Hinweis("Neu", 0, false, 120);
  // The long notice was shown uncut; only when "Neu" arrives is the text below it cut to 1200
  // characters, which removes the rest of the x's and both older notices.
  EXPECT_EQ(channel.infoText(), "Neu\n--------------\n" + QString(1200, 'x'));
  EXPECT_EQ(view.shown.size(), 4);
  EXPECT_EQ(view.redraws, 4);
}

TEST_F(NoticeChannelTest, InfoTextWaitsForTheGpsLoopWhileItRuns) {
  view.loopRuns = true;
  channel.Hinweis("Fix", 0, false, 120);
  EXPECT_TRUE(view.shown.isEmpty());
  // The flag is the only trace of the notice outside the text itself: nothing was shown or
  // redrawn.
  EXPECT_TRUE(channel.infoGeaendert());
  channel.infoGeaendertLoeschen();
  view.loopRuns = false;
  view.plainControls = true;
  settings.EinstCheck[39] = true;
  channel.Hinweis("Roh", 0, false, 120);
  EXPECT_EQ(view.shown.size(), 1);
  EXPECT_EQ(view.redraws, 0);
  EXPECT_EQ(view.pauses, QList<int>{1500});
}

TEST_F(NoticeChannelTest, TickIgnoresReentryFromASpeakError) {
  // A speak error notice arrives inside the tick; the queue stays consistent.
  voice->nextResult = {SpeakResult::Status::Failed, "x"};
  channel.Hinweis("A", 2, false, 120);
  channel.Hinweis("B", 2, false, 120);
  // "A" leaves the queue before it is spoken, so its failure does not bring it back, and "B" moves
  // up to slot 1.
  channel.SpracheTick();
  EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 1);
  EXPECT_EQ(channel.warteschlange.HinweisListe[1].Text, "B");
}

// Both ways in end in the same Hinweis and the same queue; the texts differ, so they make two
// entries.
TEST_F(NoticeChannelTest, EntryPlugsIntoTheGpsCoreAndTheMainWindow) {
  const HinweisFunktion hinweis = channel.hinweisFunktion();
  hinweis("Messung", 4, false, 120);
  NoticeSink& window = channel;
  window.Hinweis("Fenster", 4, false, 120);
  EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 2);
  EXPECT_EQ(channel.warteschlange.HinweisListe[2].Text, "Fenster");
}

TEST_F(NoticeChannelTest, RepeatKeyQueuesTheLastAnnouncementOnceMoreForThirtySeconds) {
  channel.letzteAnsageWiederholen();  // nothing spoken yet: nothing to repeat
  EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 0);
  channel.Hinweis("Stau auf der A3", 2, false, 120);
  drain();
  // Stopped by hand, so that an active timer further down can only have been started by the
  // repeat.
  channel.Sprache.stop();
  // Ten minutes later the original expiry of 10:02:00 is long past. The repeat must set a new one,
  // 10:10:30, or the next tick would drop the text.
  clock.advanceMs(600000);
  channel.letzteAnsageWiederholen();
  EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 1);
  EXPECT_EQ(channel.warteschlange.HinweisListe[1].Ablauf, clock.now().addSecs(30));
  EXPECT_TRUE(channel.Sprache.isActive());
  EXPECT_EQ(drain(), (QStringList{"Stau auf der A3", "Stau auf der A3"}));
}

TEST_F(NoticeChannelTest, RepeatKeyDoesNothingWithoutSpeech) {
  channel.Hinweis("Stau", 2, false, 120);
  drain();
  channel.Sprache.stop();
  // Only the flag is cleared; the voice still exists, and the repeat has to refuse on the flag
  // alone.
  channel.SpracheAktiv = false;
  channel.letzteAnsageWiederholen();
  EXPECT_EQ(channel.warteschlange.HinweisAnzahl, 0);
  EXPECT_FALSE(channel.Sprache.isActive());
}

}  // namespace
}  // namespace korvian
