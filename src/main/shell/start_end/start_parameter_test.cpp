/*
 * Tests the service switches against a temporary registry store and program folder, with fake
 * window parts, recorded prompts and a fixed clock. Each test stores the values it needs, runs a
 * command line through StartParameter and then checks the result, the calls the parts received,
 * the message boxes, and the files and keys left behind. Unless a test says otherwise, the server
 * is unreachable and the texts are German.
 */
#include "main/shell/start_end/start_parameter.h"

#include "common/testing/widget_application.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/testing/fake_start_parts.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

// The switches on a temporary store and program folder, before any setting is loaded.
class StartParameterTest : public ::testing::Test {
 protected:
  // The reset writes its file to this folder, and the ticket number and Pause need the clock, so
  // both must be set before a switch runs.
  void SetUp() override {
    window_.values().setProgrammPfad(program_.path());
    window_.values().clock = &clock_;
  }

  // Splits at single spaces, so the switches in a test cannot contain spaces themselves.
  SwitchOutcome run(const QString& commandLine) {
    return StartParameter(window_, parts_, CommandLine(commandLine.split(u' ')));
  }
  static void store(const QString& key, const QString& name, const QString& text) {
    Registry::StringSchreiben(HKEY_CURRENT_USER, "Software\\Korvian\\" + key, name, text);
  }
  // Lists only the keys directly below the program's key and ignores case.
  static bool keyExists(const QString& key) {
    return Registry::SchluesselAuflisten(HKEY_CURRENT_USER, "Software\\Korvian")
        .contains(key, Qt::CaseInsensitive);
  }

  // The order of the members matters. The application must exist before the window, the folder
  // before the store that uses its path, and the prompts before the window that receives them;
  // destruction runs the other way round.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir storeFolder_;
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  QTemporaryDir program_;
  // Gives the ticket digits 05040709: month, day, minute and second.
  ManualClock clock_{QDateTime(QDate(2026, 5, 4), QTime(10, 7, 9))};
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  testing::FakeStartParts parts_;
};

TEST_F(StartParameterTest, PerformanceClassSwitchesCountInAnyCaseAndTheLastWins) {
  struct Case {
    const char* commandLine;
    int systemMode;
  };
  for (const Case c : {Case{"/SYSTEMLOW", 6}, Case{"/systemhigh /systemlow", 6},
                       Case{"/systemlow /systemhigh", 6}, Case{"/systemNormal", 2},
                       Case{"/systemhigh", 0}, Case{"/debug", 4}}) {
    // None of the switches sets 4, so the "/debug" case can show that the value stays untouched.
    window_.values().SystemMode = 4;
    EXPECT_EQ(run(c.commandLine), SwitchOutcome::GoOn) << c.commandLine;
    EXPECT_EQ(window_.values().SystemMode, c.systemMode) << c.commandLine;
  }
  EXPECT_TRUE(parts_.calls.isEmpty());
}

// "/New" is compared exactly, while the other switches are found in any case.
TEST_F(StartParameterTest, NewCountsOnlyAsWritten) {
  EXPECT_TRUE(CommandLine({"/New"}).hasNew());
  EXPECT_FALSE(CommandLine({"/new"}).hasNew());
  EXPECT_TRUE(CommandLine({"/DEBUG"}).has("/debug"));
}

TEST_F(StartParameterTest, VolumeSwitchesActAndEnd) {
  // Nothing is stored yet, so this run shows the default 20; the next one takes the stored 65.
  EXPECT_EQ(run("/laut"), SwitchOutcome::ProgramEnds);
  store("Werte", "230", "65");
  EXPECT_EQ(run("/Laut"), SwitchOutcome::ProgramEnds);
  // A value other than -999, which shows that the switch overwrites it before Balance is called.
  parts_.fixValue.Tageskm = 12;
  EXPECT_EQ(run("/balance"), SwitchOutcome::ProgramEnds);
  EXPECT_EQ(parts_.calls, (QStringList{"SoundVol(20)", "SoundVol(65)", "Balance(0 km -999)"}));
  EXPECT_TRUE(prompts_.boxes.isEmpty());
}

TEST_F(StartParameterTest, NavigonSearchesThePortAndSendsOnlyWithAChipFamily) {
  store("Werte", "210", "3");
  // The port is still closed after the search, so no call to reprogram the receiver may follow.
  EXPECT_EQ(run("/navigon"), SwitchOutcome::ProgramEnds);
  EXPECT_EQ(parts_.calls, QStringList{"ComPortAuto"});
  EXPECT_EQ(window_.values().GPSPortNr, 3);
  // No value 211 is stored, so the default must appear, in a row that first had to be lengthened.
  EXPECT_EQ(window_.values().settings.EinstWerte[1][211], "4800,n,8,1");

  parts_.calls.clear();
  // The fake search opens no port by itself, so the test sets the flag.
  window_.values().ports.GPSPort.Offen = true;  // the search found the receiver
  EXPECT_EQ(run("/navigon /sirf /ever"), SwitchOutcome::ProgramEnds);
  EXPECT_EQ(parts_.calls,
            (QStringList{"ComPortAuto", "reprogramReceiver(true)", "reprogramReceiver(false)"}));
}

TEST_F(StartParameterTest, ResetWithoutServerGivesTheHintDeletesTheKeysAndKeepsForeignOnes) {
  store("Werte", "10", "x");
  store("Programm", "LastDate", "01.05.2026");
  store("CheckMenu", "410", "1");
  store("Download", "FtpServer", "ftp.example.org");
  store("Trailkeep", "Folder", "/tmp");
  // Selects the English messages; the upload test leaves this out and gets the German ones.
  window_.values().texts.SprachName = "english";
  EXPECT_EQ(run("/reset"), SwitchOutcome::ProgramEnds);
  // With no server there is no question, just the hint about the file and the closing message.
  ASSERT_EQ(prompts_.boxes.size(), 2);
  EXPECT_EQ(prompts_.boxes[0], "info|Internet|Please send the file " + program_.path() +
                                   "/Settings.reg to the support. Thank you.");
  EXPECT_EQ(prompts_.boxes[1], "info|Reset|Delete of Korvian-Registry OK. Please restart Korvian.");
  EXPECT_TRUE(QFile::exists(program_.filePath("Settings.reg")));
  EXPECT_FALSE(keyExists("Programm"));
  EXPECT_FALSE(keyExists("CheckMenu"));
  // These two keys are not on the deletion list. As subkeys they also keep the program's own key
  // in place.
  EXPECT_TRUE(keyExists("Download"));
  EXPECT_TRUE(keyExists("Trailkeep"));
  EXPECT_FALSE(parts_.calls.contains("DateiHochladen(system)"));
  EXPECT_TRUE(parts_.calls.contains("unloadTrafficWindow"));
  EXPECT_FALSE(window_.values().EinstBehalten);
}

TEST_F(StartParameterTest, ResetUploadHandsATicketFileWithoutSecrets) {
  store("Werte", "257", "tracking-secret");
  store("Werte", "256", "tracking-account");
  // A harmless value, which proves that the export has content and is not free of secrets merely
  // by being empty.
  store("Werte", "100", "visible-font");
  store("Download", "FtpUser", "ftp-account");
  store("Download", "FtpPassword", "ftp-secret");
  store("Trailkeep", "DatabasePassword", "track-db-secret");
  store("TMC", "DatabasePassword", "traffic-db-secret");
  parts_.reachable = true;
  prompts_.answerYes = true;
  EXPECT_EQ(run("/reset"), SwitchOutcome::ProgramEnds);
  // The letter K from the program name, followed by the digits of the fixed clock.
  EXPECT_EQ(parts_.uploadedName, "K05040709.txt");
  EXPECT_TRUE(parts_.calls.contains("DateiHochladen(system)"));
  EXPECT_TRUE(parts_.uploadedBytes.contains("visible-font"));
  for (const char* secret :
       {"tracking-secret", "tracking-account", "ftp-account", "ftp-secret", "track-db-secret", "traffic-db-secret"}) {
    EXPECT_FALSE(parts_.uploadedBytes.contains(secret)) << secret;
  }
  // The export was moved to the ticket name, not copied.
  EXPECT_FALSE(QFile::exists(program_.filePath("Settings.reg")));
  // The boxes are the question, the ticket number and the closing message, so the ticket is at
  // index 1.
  ASSERT_EQ(prompts_.boxes.size(), 3);
  EXPECT_TRUE(prompts_.boxes[1].startsWith("info|Ihre Ticketnummer|Ihre Ticketnummer lautet: "
                                           "K05040709\n"));
}

TEST_F(StartParameterTest, ResetDeclinedUploadsNothing) {
  store("Werte", "256", "tracking-account");
  store("Werte", "100", "visible-font");
  parts_.reachable = true;
  prompts_.answerYes = false;
  EXPECT_EQ(run("/reset"), SwitchOutcome::ProgramEnds);
  EXPECT_FALSE(parts_.calls.contains("DateiHochladen(system)"));
  // After a "no" the export keeps its first name, as the renaming comes only after a "yes".
  QFile kept(program_.filePath("Settings.reg"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // Only the owner may read the export, and it holds no account.
  EXPECT_EQ(kept.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                  QFileDevice::WriteOther),
            QFileDevice::Permissions());
  const QByteArray bytes = kept.readAll();
  EXPECT_TRUE(bytes.contains("visible-font"));
  EXPECT_FALSE(bytes.contains("tracking-account"));
}

}  // namespace
}  // namespace korvian
