/*
 * Runs the whole start-up and the orderly end against a real main window, with the settings store
 * and the program folder in temporary directories. Each test prepares the store, the clock or the
 * fakes, calls start(), and then looks at the values, the recorded notices, the calls made on the
 * other parts and the files on disk. A stored LastDate separates a later start from a first one.
 * Several tests call start() more than once: the window, the store and the fakes then carry over,
 * and only the ProgramLifecycle object is new.
 */
#include "main/shell/start_end/program_lifecycle.h"

#include "common/files/damaged_files.h"
#include "common/files/ini_damage.h"
#include "common/run/debug_log.h"
#include "common/testing/event_wait.h"
#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "common/vb/vb_dates.h"
#include "common/vb/vb_format.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/testing/fake_start_parts.h"
#include "main/shell/testing/language_test_files.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_sound_player.h"
#include "platform/testing/fake_speech_voice.h"
#include "tracks/track_point.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

struct RecordedNotice {
  QString text;
  int category;
};

// Keeps the text and category of each notice in order of arrival and drops the other two
// arguments, so no test here can check those.
class LifecycleNoticeSink final : public NoticeSink {
 public:
  void Hinweis(const QString& text, int category, bool, int) override {
    notices.append({text, category});
  }
  QList<RecordedNotice> notices;
};

// Gives the notice channel a view that shows nothing. Its Pause() returns at once, so waits the
// channel asks for through the view cost the tests no time.
class LifecycleNoticeView final : public NoticeView {
 public:
  bool ablaufTimerLaeuft() const override { return false; }
  void infoTextZeigen(const QString&) override {}
  bool einfacheSteuerelemente() const override { return false; }
  void GDIZeichnen() override {}
  void Pause(int) override {}
};

// A start-up in a temporary store and program folder (seeded from the shipped data), with a
// pinned clock, recorded boxes, notices and calls of the other parts, and a fake voice.
class ProgramLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The result is dropped on purpose: the list of damaged files is not owned by the fixture, and
    // entries from an earlier test would otherwise show up as notices in this one.
    takeDamagedFiles();
    // The start-up takes its program folder from this value, which keeps its files inside the
    // temporary directory.
    storeProgramValue("Directory", program_.path());
    window_.values().clock = &clock_;
    window_.values().clockShift = &shift_;
    window_.setNoticeSink(&sink_);
  }
  void TearDown() override {
    // The debug log is shared by the whole process. Its folder and mode are reset so that a start
    // with "/debug", or a folder about to be deleted, does not reach into the next test.
    programDebugLog().setFolder(QString());
    programDebugLog().setDebugModus(false);
  }

  static void storeProgramValue(const QString& name, const QString& text) {
    Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, name, text);
  }
  static QString programValue(const QString& name) {
    // The fallback text tells a missing value from one stored as empty; the test for the missing
    // language file relies on that.
    return Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, name, "<none>");
  }

  // instance and hook keep their null defaults, so the program runs alone and no main window hook
  // is involved.
  StartServices services() {
    StartServices made;
    made.notices = &channel_;
    made.templateFolder = templateFolder_;
    made.userName = QStringLiteral("Erika Mustermann");
    made.createVoice = [this] {
      VoiceCreation created;
      if (voiceInstalled_) {
        auto voice = std::make_unique<testing::FakeSpeechVoice>();
        voice->installed = voices_;
        // Ownership moves out with created.voice, and voice_ only watches the object. It is valid
        // as long as the receiver keeps the voice alive, so it must not be read after lifecycle_
        // has been replaced without a new voice.
        voice_ = voice.get();
        created.voice = std::move(voice);
      } else {
        created.notInstalled = true;
      }
      return created;
    };
    return made;
  }

  ProgramLifecycle::Outcome start(const QStringList& arguments = {}) {
    // The new object is built first, then the assignment destroys the previous one, and only then
    // does Load() run. Two ProgramLifecycle objects exist for a moment, but the older one is gone
    // during the start-up.
    lifecycle_ = std::make_unique<ProgramLifecycle>(window_, parts_, services());
    return lifecycle_->Load(CommandLine(arguments));
  }

  // The shipped language file with greeting templates that show every placeholder.
  bool seedProgramFolderForTest() {
    QFile shipped(testing::kTemplateLanguageFolder + "/Standard.lng");
    if (!shipped.open(QIODevice::ReadOnly)) return false;
    QByteArray text = shipped.readAll();
    // replace() leaves the text as it is when the pattern is not found. If the shipped wording
    // changes, these patterns must change too, or the greeting test fails on its expected text
    // rather than here.
    text.replace("0=Guten Morgen #3. Heute ist #4.", "0=G0 #3|#4|#5");
    text.replace("1=Guten Tag #3. Es ist #5 Uhr.", "1=G1 #3|#4|#5");
    text.replace("2=Guten Abend #3. Es ist #5 Uhr.", "2=G2 #3|#4|#5");
    text.replace("3=Hallo #3. Es ist schon #5 Uhr.", "3=G3 #3|#4|#5");
    QDir().mkpath(program_.filePath("Data/Language"));
    QFile seeded(program_.filePath("Data/Language/Standard.lng"));
    return seeded.open(QIODevice::WriteOnly) && seeded.write(text) == text.size();
  }

  // An unreadable or absent file gives an empty array, so two snapshots taken without a store file
  // compare as equal.
  QByteArray storeBytes() const {
    QFile file(storeFolder_.filePath("registry.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QStringList noticeTexts() const {
    QStringList texts;
    for (const RecordedNotice& notice : sink_.notices) texts.append(notice.text);
    return texts;
  }

  // The order of these members matters, because they are built from top to bottom and destroyed in
  // reverse. The application comes before the window, the redirected store comes before whatever
  // may read settings, and the channel comes after the view, clock shift and sound it is built
  // from. lifecycle_ stands last so that it goes first, while the window and parts it refers to
  // still exist.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir storeFolder_;
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  QTemporaryDir program_;
  QString templateFolder_ = QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR);
  ManualClock clock_{QDateTime(QDate(2026, 5, 5), QTime(10, 0))};  // a Tuesday
  UnavailableClockSetter setter_;
  ClockShift shift_{clock_, setter_};
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  testing::FakeStartParts parts_;
  LifecycleNoticeSink sink_;
  LifecycleNoticeView view_;
  testing::FakeSoundPlayer sound_;
  NoticeChannel channel_{view_, window_.values().settings, window_.values().texts, shift_, sound_};
  bool voiceInstalled_ = true;
  QList<SpeechVoiceInfo> voices_{{"German", "de", "de"}};
  testing::FakeSpeechVoice* voice_ = nullptr;
  std::unique_ptr<ProgramLifecycle> lifecycle_;
};

TEST_F(ProgramLifecycleTest, FirstStartWithGermanVoiceWelcomesAndSetsStartValues) {
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
  const ProgramValues& values = window_.values();
  EXPECT_EQ(values.ProgrammPfad, program_.path());
  EXPECT_DOUBLE_EQ(values.FahrzeitStart, toDateSerial(clock_.now()));
  EXPECT_DOUBLE_EQ(parts_.fixValue.Laenge, 6.996);
  EXPECT_DOUBLE_EQ(parts_.fixValue.Breite, 50.936);
  ASSERT_NE(voice_, nullptr);
  EXPECT_EQ(voice_->spoken, QStringList{"Herzlich willkommen bei Korvian."});
  // Checks 224 to 228 were not set by the test, so the first start with a German voice must have
  // switched them on.
  for (int check = 224; check <= 228; ++check) EXPECT_TRUE(values.settings.EinstCheck[check]);
  EXPECT_FALSE(noticeTexts().join(u'|').contains("deutsche Stimme"));
  EXPECT_FALSE(parts_.calls.contains("showWelcomePages"));
  EXPECT_EQ(values.TrackStatus, 1);
  ASSERT_NE(values.TrackObjekt, nullptr);
  EXPECT_EQ(values.TrackObjekt->AktDir(), program_.path());
  EXPECT_EQ(programValue("XPort"), "FALSE");
  EXPECT_EQ(programValue("Directory"), program_.path());
  EXPECT_TRUE(window_.timer(MainTimer::SplitterTimer).isActive());
  EXPECT_TRUE(window_.timer(MainTimer::WorkTimer).isActive());
  EXPECT_TRUE(window_.timer(MainTimer::PlayerTimer).isActive());
  EXPECT_EQ(values.NaviStatus.NeueDaten, -1);
  // Order of the visible steps: layout, traffic messages, hint dialog.
  const QStringList& calls = parts_.calls;
  EXPECT_LT(calls.indexOf("OrdneControls"), calls.indexOf("loadTrafficMessages"));
  EXPECT_LT(calls.indexOf("loadTrafficMessages"), calls.indexOf("showSpeedCameraHint"));
}

TEST_F(ProgramLifecycleTest, FirstStartWithoutGermanVoicePointsToOneAndShowsPagesOnlyWhenReady) {
  // Only an English voice is offered. The voice object still exists, so the empty spoken list
  // shows that it was created but not used for the German welcome.
  voices_ = {{"English", "en", "en-gb"}};
  // The pages depend on this flag: the previous test leaves it alone and expects no
  // "showWelcomePages".
  parts_.gdiReady = true;
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
  ASSERT_NE(voice_, nullptr);
  EXPECT_TRUE(voice_->spoken.isEmpty());
  EXPECT_FALSE(window_.values().settings.EinstCheck[227]);
  EXPECT_TRUE(noticeTexts().contains(
      "Sie können über den Link auf unserer Homepage eine deutsche Stimme erhalten."));
  EXPECT_TRUE(parts_.calls.contains("showWelcomePages"));
}

TEST_F(ProgramLifecycleTest, UpdateFileIsFetchedOnlyWhenMissingAndOnline) {
  struct Case {
    bool online;
    bool present;
    bool fetched;
  };
  // The rows are online, present, fetched. Only online with no file leads to a fetch; being
  // offline or already having the file each prevents it.
  for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    // The program folder is shared by all rounds, so a file from the round before has to go. The
    // one created below is empty, and its mere presence is enough.
    QFile::remove(program_.filePath("Update.ini"));
    if (c.present) {
      QFile file(program_.filePath("Update.ini"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The fake collects calls across starts, so without this a fetch in the first round would
    // count for the later ones.
    parts_.calls.clear();
    parts_.online = c.online;
    ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
    EXPECT_EQ(parts_.calls.contains("fetchUpdateFile"), c.fetched)
        << "online " << c.online << " present " << c.present;
  }
}

TEST_F(ProgramLifecycleTest, LaterStartsGreetByTheHourWithNameDateAndTime) {
  // Greeting templates that show every placeholder.
  ASSERT_TRUE(seedProgramFolderForTest());
  struct Case {
    QTime time;
    int index;
  };
  // The times sit at the edges of the greeting ranges: 5:59 still gives template 3 and 6:00 gives
  // template 0, while 11:00 and 18:00 are the first minutes of templates 1 and 2. 23:30 shows that
  // template 3 also covers the late evening.
  for (const Case c : {Case{QTime(23, 30), 3}, Case{QTime(5, 59), 3}, Case{QTime(6, 0), 0},
                       Case{QTime(11, 0), 1}, Case{QTime(18, 0), 2}}) {
    storeProgramValue("LastDate", "01.05.2026");
    sink_.notices.clear();
    clock_.set(QDateTime(QDate(2026, 5, 5), c.time));
    ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
    // The seeded templates fill #3 with the user name, #4 with the long date and #5 with the time.
    // At 18:00 the text is therefore "G2 ", the name, the date and "18:00", separated by bars.
    const QString expected = QStringLiteral("G%1 Erika Mustermann|%2|%3")
                                 .arg(c.index)
                                 .arg(QLocale().toString(QDate(2026, 5, 5), QLocale::LongFormat),
                                      c.time.toString("hh:mm"));
    ASSERT_FALSE(sink_.notices.isEmpty()) << c.time.toString().toStdString();
    EXPECT_EQ(sink_.notices.last().text, expected);
    EXPECT_EQ(sink_.notices.last().category, 106);
    EXPECT_EQ(channel_.Sprache.interval(), 5000);
  }
}

TEST_F(ProgramLifecycleTest, AutoStartIsDroppedAfterACrashInsideTheAutomaticConnection) {
  storeProgramValue("LastDate", "01.05.2026");
  // "0" stands for a run that did not get through its automatic connection. The start must then
  // remove the tick from entry 8 and not click entry 2.
  storeProgramValue("AutoGPS", "0");
  window_.menus().setTicked(MenuArray::MGPS, 8, true);
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
  EXPECT_FALSE(window_.menus().ticked(MenuArray::MGPS, 8));
  EXPECT_FALSE(parts_.calls.contains("MGPS_Click(2)"));

  storeProgramValue("AutoGPS", "1");
  // The tick is set again because the start above removed it; otherwise the second half would have
  // nothing to connect automatically.
  window_.menus().setTicked(MenuArray::MGPS, 8, true);
  parts_.calls.clear();
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
  EXPECT_TRUE(parts_.calls.contains("MGPS_Click(2)"));
  // The value must be back at "1" after a connection that came through, or the next start would
  // take this run for a crash.
  EXPECT_EQ(programValue("AutoGPS"), "1");
}

TEST_F(ProgramLifecycleTest, CompactionRunsAtTheFirstStartOfASundayOnly) {
  clock_.set(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));  // a Sunday
  // The day before the pinned clock, so the start below is the first one of this Sunday.
  storeProgramValue("LastDate", "09.05.2026");
  {
    // The inner scope destroys this track store before the program starts and opens its own on the
    // same folder.
    TrackPoint existing(clock_);
    existing.setAktDir(program_.path());
    existing.TrackDatabase(true);
    existing.TrackDatabase(false);
  }
  const QString database = program_.filePath("Log/Tracking/Track_DB.sav");
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
  EXPECT_TRUE(QFileInfo::exists(database));
  const QDateTime written = QFileInfo(database).lastModified();

  // LastDate now equals the clock's day, which makes the next start the second of the same Sunday.
  storeProgramValue("LastDate", Format(clock_.now(), QStringLiteral("Short Date")));
  // With the old .sav file removed, finding one after the start could only mean that the
  // compaction had run again.
  QFile::remove(database);
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
  EXPECT_FALSE(QFileInfo::exists(database)) << written.toString().toStdString();
}

TEST_F(ProgramLifecycleTest, TrackDatabaseResetRunsOnTheRealTrackStoreOnlyWhenAsked) {
  const QString database = program_.filePath("Log/Tracking/Track_DB.res");
  // A start with a different switch serves as the comparison: it must leave no .res file, so the
  // file found later comes from "/TDBreset".
  ASSERT_EQ(start({"/debug"}), ProgramLifecycle::Outcome::Running);
  EXPECT_FALSE(QFileInfo::exists(database));
  ASSERT_EQ(start({"/TDBreset"}), ProgramLifecycle::Outcome::Running);
  EXPECT_TRUE(QFileInfo::exists(database));
  EXPECT_EQ(window_.values().TrackStatus, 1);
}

TEST_F(ProgramLifecycleTest, NoVoiceWithSpeechOnGivesTheNoticeAndSwitchesSpeechOff) {
  voiceInstalled_ = false;
  storeProgramValue("LastDate", "01.05.2026");
  // Check 224 is written to the store, not to the window's values, so that the start-up reads it
  // as a saved setting with speech switched on.
  Registry::StringSchreiben(HKEY_CURRENT_USER, "Software\\Korvian\\Check", "224", "1");
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
  EXPECT_TRUE(noticeTexts().join(u'|').contains("Error Speak-Output. Please install the package "
                                                 "espeak-ng-data."));
  // The whole range 222 to 228 goes off, not only check 224, which the test had switched on.
  for (int check = 222; check <= 228; ++check) {
    EXPECT_FALSE(window_.values().settings.EinstCheck[check]) << check;
  }
  EXPECT_FALSE(window_.values().SpracheAktiv);
}

TEST_F(ProgramLifecycleTest, DamagedSettingsFilesAreNamedInOneNoticeOnce) {
  storeProgramValue("LastDate", "01.05.2026");
  {
    QFile store(storeFolder_.filePath("registry.ini"));
    ASSERT_TRUE(store.open(QIODevice::Append));
    // The quote is never closed, so the store's last line cannot be read. It is appended after
    // LastDate was written, which lets the last check show that the entries before the damage
    // survive.
    store.write("\"cut off");
  }
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
  // The design files are read after the start; a damaged one is named within a second.
  const QString design = program_.filePath("Design/Kaputt.kvd");
  ASSERT_TRUE(testing::writeFile(design, "[Programm]\nVersion=3\nWindow"));
  // Checks the file directly, as nothing in this test loads a design. The notice then has to come
  // from the timer that looks for newly damaged files while waitUntil() waits.
  checkIniFile(design);
  ASSERT_TRUE(testing::waitUntil([&] { return noticeTexts().join(u'|').contains("Kaputt.kvd"); }));
  QStringList damageNotices;
  for (const RecordedNotice& notice : sink_.notices) {
    if (notice.text.contains("beschädigt")) damageNotices.append(notice.text);
  }
  // Exactly two, one for each damaged file: a file already named must not be reported again when
  // the next damage is found.
  ASSERT_EQ(damageNotices.size(), 2) << damageNotices.join(u'|').toStdString();
  const QStringList copies = QDir(storeFolder_.path()).entryList({"registry.ini.damaged-*"});
  ASSERT_EQ(copies.size(), 1);
  // The store's message names the copy that was kept, while the design's message below speaks only
  // of the parts that could not be read.
  EXPECT_EQ(damageNotices[0], "Die Einstellungsdatei " + storeFolder_.filePath("registry.ini") +
                                  " war beschädigt; sie wurde aufgehoben als " +
                                  storeFolder_.filePath(copies[0]) + ".");
  EXPECT_EQ(damageNotices[1], "Die Datei " + design + " ist beschädigt; was nicht lesbar war, gilt nicht.");
  EXPECT_EQ(programValue("LastDate"), "01.05.2026");
}

TEST_F(ProgramLifecycleTest, MissingLanguageFileShowsTheMessageForgetsTheFolderAndEnds) {
  // Without a template folder nothing seeds the empty program folder, so the language file cannot
  // be found.
  templateFolder_.clear();
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Ended);
  ASSERT_EQ(prompts_.boxes.size(), 1);
  EXPECT_TRUE(prompts_.boxes[0].startsWith("critical|Language file failed|Please make sure"));
  // The folder is removed from the store, so the next start does not go back to a place without a
  // language file.
  EXPECT_EQ(programValue("Directory"), "<none>");
  EXPECT_EQ(window_.values().TrackObjekt, nullptr);
}

TEST_F(ProgramLifecycleTest, EndAnsweredNoKeepsEveryTimerAndWritesNothing) {
  storeProgramValue("LastDate", "01.05.2026");
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
  // Both snapshots are taken after the start, so that only what Beenden() does can make a
  // difference.
  const QByteArray storeBefore = storeBytes();
  const QStringList callsBefore = parts_.calls;
  prompts_.answerYes = false;
  EXPECT_EQ(lifecycle_->Beenden(), ProgramLifecycle::Outcome::Running);
  for (MainTimer timer : {MainTimer::CommTimer, MainTimer::SplitterTimer, MainTimer::WorkTimer,
                          MainTimer::PlayerTimer}) {
    EXPECT_TRUE(window_.timer(timer).isActive());
  }
  EXPECT_EQ(storeBytes(), storeBefore);
  EXPECT_EQ(parts_.calls, callsBefore);
  EXPECT_FALSE(lifecycle_->ended());
  ASSERT_FALSE(prompts_.boxes.isEmpty());
  EXPECT_TRUE(prompts_.boxes.last().startsWith("question|"));
}

TEST_F(ProgramLifecycleTest, SessionEndAnsweredNoLeavesThreeTimersOff) {
  storeProgramValue("LastDate", "01.05.2026");
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
  // Linked and with check 215 set, Beenden() alone would end without a question. QueryUnload(2)
  // sets NaviTyp to 0 first, so the question appears and the "No" counts.
  window_.values().NaviTyp = 3;
  window_.values().settings.EinstCheck[215] = true;  // would count as Yes while linked
  prompts_.answerYes = false;
  EXPECT_FALSE(lifecycle_->QueryUnload(2));
  EXPECT_FALSE(window_.timer(MainTimer::SplitterTimer).isActive());
  EXPECT_FALSE(window_.timer(MainTimer::WorkTimer).isActive());
  EXPECT_FALSE(window_.timer(MainTimer::PlayerTimer).isActive());
  // CommTimer is not among the three that QueryUnload() stops. Only the timer step in Beenden()
  // stops it, and that lies behind the question.
  EXPECT_TRUE(window_.timer(MainTimer::CommTimer).isActive());
  EXPECT_TRUE(window_.values().WindowsEnde);
  EXPECT_EQ(window_.values().NaviTyp, 0);
  EXPECT_TRUE(prompts_.boxes.last().startsWith("question|"));
}

TEST_F(ProgramLifecycleTest, EndAnsweredYesStopsTheTimersSavesAndReleasesTheTrackStore) {
  storeProgramValue("LastDate", "01.05.2026");
  ASSERT_EQ(start(), ProgramLifecycle::Outcome::Running);
  // Both switches are set so that their optional steps, quitMediaPlayers and MGPS_Click(2), appear
  // in the list of calls below.
  window_.values().settings.EinstCheck[244] = true;
  window_.values().GPSAktiv = true;
  parts_.calls.clear();
  EXPECT_EQ(lifecycle_->Beenden(), ProgramLifecycle::Outcome::Ended);
  for (MainTimer timer : {MainTimer::CommTimer, MainTimer::AblaufTimer, MainTimer::SplitterTimer,
                          MainTimer::WorkTimer, MainTimer::PlayerTimer, MainTimer::Maustimer}) {
    EXPECT_FALSE(window_.timer(timer).isActive());
  }
  EXPECT_EQ(programValue("LastDate"), Format(clock_.now(), QStringLiteral("Short Date")));
  EXPECT_EQ(window_.values().TrackObjekt, nullptr);
  // The list is compared whole, so an extra, missing or reordered call fails the test.
  // "saveTrafficMessages" falls between the media players and the unloading of the windows, where
  // the save step runs.
  EXPECT_EQ(parts_.calls, (QStringList{"writePositionLink", "MGPS_Click(2)", "quitMediaPlayers",
                                       "saveTrafficMessages", "unloadOtherWindows"}));
  EXPECT_TRUE(lifecycle_->QueryUnload(0));  // the window may go now
}

}  // namespace
}  // namespace korvian
