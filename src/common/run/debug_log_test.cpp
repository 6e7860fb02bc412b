/*
 * Checks the stamp format, what each of the two log files receives, the debug mode switch and the
 * behaviour without a usable folder. The fixture's log writes into a temporary folder under a
 * clock that moves only when a test advances it, so whole files can be compared with texts built
 * from timeStamp.
 */
#include "common/run/debug_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

class DebugLogTest : public ::testing::Test {
 protected:
  // A missing file reads as empty, so the tests for absence ask QFile::exists instead.
  QString read(const char* name) const {
    QFile file(dir_.filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // The order counts: log_ takes the path of dir_ and keeps a pointer to clock_, so both must be
  // built before it and outlive it.
  QTemporaryDir dir_;
  ManualClock clock_{QDateTime(QDate(2026, 3, 7), QTime(21, 5, 9))};
  DebugLog log_{dir_.path(), clock_};
};

// The test program runs with a German system format (see CMakeLists.txt).
TEST_F(DebugLogTest, StampUsesTheSystemShortDateAndLongTime) {
  // Stops the test under another locale, where the stamps below would not fit.
  ASSERT_EQ(QLocale::system().name().toStdString(), "de_DE") << "ctest runs the test program with LC_ALL=de_DE.UTF-8";
  EXPECT_EQ(DebugLog::timeStamp(QDateTime(QDate(2026, 3, 7), QTime(21, 5, 9))).toStdString(), "07.03.26 - 21:05:09");
  EXPECT_EQ(DebugLog::timeStamp(QDateTime(QDate(2026, 12, 24), QTime(8, 0, 0))).toStdString(), "24.12.26 - 08:00:00");
}

TEST_F(DebugLogTest, LinesAreAppendedAndTheBlockFileOnlyGetsBlocks) {
  const QString stamp = DebugLog::timeStamp(clock_.now());
  log_.DebugAusgabe("", " / Start DLL");
  EXPECT_FALSE(QFile::exists(dir_.filePath("DebugTxt.Txt")));
  // Moves the time from 21:05:09 to 21:05:10, so the second line shows that each call reads the
  // clock anew.
  clock_.advanceMs(1000);
  const QString later = DebugLog::timeStamp(clock_.now());
  log_.DebugAusgabe("block\ntext", "Err: 0 / Code 2");
  EXPECT_EQ(read("DebugLog.Txt"), stamp + " : / Start DLL\n" + later + " :Err: 0 / Code 2\n");
  EXPECT_EQ(read("DebugTxt.Txt"), later + "\nblock\ntext\n");
}

TEST_F(DebugLogTest, CheckpointsAreWrittenOnlyInDebugMode) {
  log_.checkpoint(0, " / Code 1");
  EXPECT_FALSE(QFile::exists(dir_.filePath("DebugLog.Txt")));
  log_.setDebugModus(true);
  log_.checkpoint(5, " / Code 3");
  EXPECT_EQ(read("DebugLog.Txt"), DebugLog::timeStamp(clock_.now()) + " :Err: 5 / Code 3\n");
}

TEST_F(DebugLogTest, WithoutItsFolderNothingIsWrittenAnywhere) {
  DebugLog nowhere(dir_.filePath("missing/folder"), clock_);
  nowhere.DebugAusgabe("text", "line");
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("missing"))) << "the folder is not made";
  // A log without a folder writes neither into the working folder nor at the root.
  const QString before = QDir::currentPath();
  QTemporaryDir working;
  ASSERT_TRUE(QDir::setCurrent(working.path()));
  DebugLog unset;
  unset.DebugAusgabe("text", "line");
  // Goes back before working deletes its folder at the end of the test, or later tests would run
  // in a folder that is gone.
  ASSERT_TRUE(QDir::setCurrent(before));
  EXPECT_TRUE(QDir(working.path()).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/DebugLog.Txt")));
}

}  // namespace
}  // namespace korvian
