/*
 * Checks the splitting of paths with a table of cases, and the errors for a base folder at the
 * exact limit of its length.
 */
#include "common/files/path_functions.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

struct PathCase {
  const char* pfad;
  const char* ordner;
  const char* dateiname;
};

class PathSplitting : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathSplitting, SplitsAtTheLastSeparator) {
  const PathCase& c = GetParam();
  EXPECT_EQ(SystemAPI::NurPfad(QString::fromUtf8(c.pfad)), QString::fromUtf8(c.ordner));
  EXPECT_EQ(NurDateiname(QString::fromUtf8(c.pfad)), QString::fromUtf8(c.dateiname));
}

// Without a separator both functions give the whole text, so the two parts add up to the path only
// if it holds one.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathSplitting,
    ::testing::Values(PathCase{"/home/user/a/b.txt", "/home/user/a/", "b.txt"},
                      PathCase{"b.txt", "b.txt", "b.txt"},
                      PathCase{"", "", ""},
                      PathCase{"/", "/", ""},
                      PathCase{"/opt/korvian/", "/opt/korvian/", ""},
                      PathCase{"C:\\a\\b.txt", "C:\\a\\", "b.txt"},
                      PathCase{"C:\\a/b\\c.ini", "C:\\a/b\\", "c.ini"},
                      PathCase{"Maps/OSM/Köln.dat", "Maps/OSM/", "Köln.dat"},
                      PathCase{"dir.d/file", "dir.d/", "file"}));

TEST(BaseFolderError, RefusesARelativeFolderAndOneLongerThanTheSystemTakes) {
  EXPECT_EQ(baseFolderError(QString()), QString());
  EXPECT_EQ(baseFolderError(QStringLiteral("/home/user/Korvian")), QString());
  EXPECT_EQ(baseFolderError(QStringLiteral("Korvian")), QStringLiteral("AktDir must be an absolute folder, not \"Korvian\""));
  // The slash and the letters make exactly maxPathBytes() bytes, the longest accepted; one more
  // letter is refused. With a limit of 4095, the umlaut case below has only 2049 characters but 1
  // + 2 * 2048 = 4097 bytes.
  const QString longest = QLatin1Char('/') + QString(maxPathBytes() - 1, u'a');
  EXPECT_EQ(baseFolderError(longest), QString());
  const QString tooLong = QStringLiteral("AktDir is longer than the system takes (%1 bytes at most)").arg(maxPathBytes());
  EXPECT_EQ(baseFolderError(longest + u'a'), tooLong);
  // Counted in bytes of UTF-8: two each.
  EXPECT_EQ(baseFolderError(QLatin1Char('/') + QString(maxPathBytes() / 2 + 1, u'\u00e4')), tooLong);
  // This text is relative as well, yet the length error is expected: that check comes first.
  EXPECT_EQ(baseFolderError(QString(100000000, u'x')), tooLong);
}

}  // namespace
}  // namespace korvian
