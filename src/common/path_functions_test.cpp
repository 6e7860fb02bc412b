/*
 * Runs one table of paths through both splitting functions.
 */
#include "common/path_functions.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// ordner keeps its trailing separator, so ordner + dateiname gives pfad again; only without a
// separator do both equal pfad.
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

// C:\a/b\c.ini mixes the separators, and the last of either kind decides. The dot in dir.d/file
// plays no part.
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

}  // namespace
}  // namespace korvian
