// The Info menu's item "Update": Syscheck.txt, the offer to send it and its upload.

#include "main/shell/start_end/support_report.h"

#include "common/testing/test_files.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::readAll;
using testing::writeFile;

// Stands in for the system check's seven lines; the empty last entry becomes the blank line that
// ends the header.
const QStringList kHeader = {
    "Korvian 2.97 Systemcheck 13.12.2026 - 05:59:07",
    "------------------------------------------------------",
    "Programmpfad    : /home/user/.local/share/Korvian (/usr/share)",
    "Windows Version : Debian GNU/Linux 12 (bookworm) 64bit (6.1) ",
    "Prozessor Info  : Intel(R) Core(TM) i5 [4*2400 MHz]",
    "Computer Info   : NoName",
    "",
};

class SupportReportTest : public ::testing::Test {
 protected:
  // Sets up one value for each rule of the report: check settings on and off, value settings from
  // the first listed index 100 upward, and a password at 257 that must not appear. The list is
  // sized 258 so that 257 is its last valid index.
  SupportReportTest() {
    values_.ProgrammPfad = folder_.path();
    values_.clock = &clock_;
    values_.texts.SprachName = "german";
    values_.texts.SprachTexte[97][2] = "Bericht an #P senden?";
    templates_.texte = values_.texts;
    SettingsArrays& settings = values_.settings;
    settings.EinstCheck = {false, true, false, true};
    settings.EinstWerte[1].resize(258);
    settings.EinstWerte[1][100] = "Arial";
    settings.EinstWerte[1][150] = "12,5";
    settings.EinstWerte[1][211] = "4800,n,8,1";
    settings.EinstWerte[1][256] = "fahrer";
    settings.EinstWerte[1][257] = "geheimes Passwort";
  }

  QString file(const QString& name) const { return QDir(folder_.path()).filePath(name); }
  // Looks only at files directly in the folder, hidden ones included, so a leftover temporary file
  // would show while the Data subfolder does not count.
  QStringList folderFiles() const {
    return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden);
  }

  // Builds a new report object with the current flags. The upload callback has to read name and
  // bytes while it runs, because the file is deleted as soon as it returns.
  void run() {
    SupportReport report(values_, prompts_, templates_,
                         {[] { return kHeader; }, [this] { return answered_; },
                          [this](const QString& sent) {
                            sentName_ = QFileInfo(sent).fileName();
                            sentBytes_ = readAll(sent);
                            return uploads_;
                          }});
    report.MInfoUpdate();
  }

  QTemporaryDir folder_;
  // The fixed time makes the ticket name predictable: here it is K12135907.txt.
  ManualClock clock_{QDateTime(QDate(2026, 12, 13), QTime(5, 59, 7))};
  ProgramValues values_;
  testing::FesteVorlagen templates_;
  testing::RecordingPrompts prompts_;
  bool answered_ = true;
  bool uploads_ = true;
  QString sentName_;
  QByteArray sentBytes_;
};

TEST_F(SupportReportTest, TheSentReportMatchesTheGoldenFileUnderItsTicketName) {
  // The text has inner quotes, a comma and an umlaut, so the comparison also covers how such
  // characters pass through reading and writing.
  ASSERT_TRUE(writeFile(file("Data/Debug/Debug_Nav.txt"), "Route 1, \"A\"\r\nZiel: Süd\r\n"));
  run();
  EXPECT_EQ(prompts_.boxes, QStringList{"question|Internet|Bericht an Korvian senden?"});
  EXPECT_EQ(sentName_, "K12135907.txt");
  EXPECT_EQ(sentBytes_, readAll(QStringLiteral(SHELL_TESTDATA_DIR "/syscheck_golden.txt")));
  // Catches the value "geheimes Passwort" of setting 257, independently of what the golden file
  // holds.
  EXPECT_FALSE(sentBytes_.contains("geheim"));
  EXPECT_TRUE(folderFiles().isEmpty()) << "report and ticket file are gone";
  EXPECT_FALSE(QFile::exists(file("Data/Debug/Debug_Nav.txt")));
}

TEST_F(SupportReportTest, AFailedUploadLeavesNothingBehind) {
  uploads_ = false;
  run();
  // A filled name proves that the upload was really tried before it reported failure.
  EXPECT_EQ(sentName_, "K12135907.txt");
  EXPECT_TRUE(folderFiles().isEmpty());
}

TEST_F(SupportReportTest, AnExistingReportOfTheSystemCheckIsExtendedNotReplaced) {
  const QByteArray check = "Korvian 2.97 Systemcheck\r\n\r\nComPort,Baudrate:  3, 4800,n,8,1\r\n";
  ASSERT_TRUE(writeFile(file("Syscheck.txt"), check));
  run();
  // The old content must come first and unchanged. The blank line after it is the empty record
  // ahead of the language, which follows at once because this test has no debug file.
  EXPECT_TRUE(
      sentBytes_.startsWith(check + "\r\n\"Language\",\"german\"\r\n\"1\",-1\r\n\"2\",0\r\n"))
      << sentBytes_.left(200).toStdString();
}

TEST_F(SupportReportTest, WithoutAnswerOrAgreementTheHeaderStaysAndNothingIsSent) {
  // Joining puts CR LF between the entries only, so the last line end is added by hand.
  const QByteArray header = kHeader.join("\r\n").toUtf8() + "\r\n";
  // Without an answer no question may appear; with one, exactly one question appears and is
  // refused. Both ways must leave the same header file.
  for (const bool answered : {false, true}) {
    SCOPED_TRACE(answered);
    // Each round has to start without a report, or the second would find the one written by the
    // first.
    QFile::remove(file("Syscheck.txt"));
    answered_ = answered;
    prompts_.answerYes = false;
    prompts_.boxes.clear();
    run();
    EXPECT_EQ(prompts_.boxes.size(), answered ? 1 : 0);
    EXPECT_TRUE(sentName_.isEmpty());
    EXPECT_EQ(readAll(file("Syscheck.txt")), header);
    EXPECT_EQ(folderFiles(), QStringList{"Syscheck.txt"});
  }
}

}  // namespace
}  // namespace korvian
