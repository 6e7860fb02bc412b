/*
 * Feeds whole and broken INI contents to the byte check, then runs the file check on real files
 * and compares what it reported. The reports collect in a list shared across calls, and taking the
 * list empties it.
 */
#include "common/files/ini_damage.h"

#include "common/files/damaged_files.h"
#include "common/testing/test_files.h"
#include "common/text/text_encoding.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(IniDamage, WholeFilesPassAndCutOrForeignBytesDoNot) {
  // The explicit length 18 in the NUL case is 14 text bytes plus four NULs; without it the array
  // would end at the first NUL.
  const struct {
    const char* name;
    QByteArray bytes;
    bool damaged;
  } cases[] = {
      {"empty", "", false},
      {"sections, keys, comments, blanks", "; head\r\n[General]\r\nVersion=2.98\r\n\r\n# note\r\n[Text]\r\n1=\r\n", false},
      {"Windows-1252 text", "[Text]\n193=Stra\xdf" "e\n", false},
      {"UTF-16LE", encodeUtf16Le(QStringLiteral("[Text]\r\n1=Süd\r\n")), false},
      {"cut in a key", "[Text]\n1=Eins\n2", true},
      {"cut in a section", "[Text]\n1=Eins\n[Mess", true},
      {"NUL bytes", QByteArray("[Text]\n1=Eins\n\0\0\0\0", 18), true},
      {"other data", "\x89PNG\r\n\x1a\n", true},
      {"key without name", "[Text]\n=value\n", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(iniBytesDamaged(c.bytes), c.damaged) << c.name;
  }
}

TEST(IniDamage, ADamagedOrUnreadableFileIsReportedOnceAMissingOneNot) {
  QTemporaryDir folder;
  // Drops reports left by earlier tests in the process, so the comparison below sees only this
  // test's.
  takeDamagedFiles();
  const QString whole = folder.filePath("whole.ini");
  const QString cut = folder.filePath("cut.lng");
  const QString directory = folder.filePath("Korvian.ini");
  ASSERT_TRUE(testing::writeFile(whole, "[A]\nb=c\n"));
  ASSERT_TRUE(testing::writeFile(cut, "[A]\nb=c\nd"));
  ASSERT_TRUE(QDir().mkpath(directory));
  EXPECT_FALSE(checkIniFile(whole));
  EXPECT_FALSE(checkIniFile(folder.filePath("missing.ini")));
  EXPECT_TRUE(checkIniFile(cut));
  // The repeated check is still true, yet the list below holds the path once.
  EXPECT_TRUE(checkIniFile(cut));
  EXPECT_TRUE(checkIniFile(directory));
  EXPECT_EQ(takeDamagedFiles(), (QList<DamagedFile>{{cut, {}}, {directory, {}}}));
  EXPECT_TRUE(takeDamagedFiles().isEmpty());
}

}  // namespace
}  // namespace korvian
