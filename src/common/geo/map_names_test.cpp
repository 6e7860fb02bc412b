/*
 * Checks the fallback order of the English and display forms on one table, then the matching rules
 * for stored names. The table covers each part missing in turn, up to a name with no text at all.
 */
#include "common/geo/map_names.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(MapNamesTest, EnglishAndDisplayForms) {
  // One stored name with both expected forms, held as UTF-8 bytes and converted in the loop.
  struct Case {
    const char* stored;
    const char* english;
    const char* shown;
  };
  const Case cases[] = {
      {"Wien", "Wien", "Wien"},
      {"|Wien|Vienna|Bech", "Vienna", "Bech (Vienna)"},
      {"|Wien||Bech", "Wien", "Bech"},
      {"|||Bech", "Bech", "Bech"},
      {"|Wien|Vienna|", "Vienna", "Wien (Vienna)"},
      {"|Wien||", "Wien", "Wien"},
      {"|||", "", ""},
      {"||Vienna|", "Vienna", "Vienna"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameEnglish(QString::fromUtf8(c.stored)), QString::fromUtf8(c.english)) << c.stored;
    EXPECT_EQ(NameShow(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
  }
}

TEST(MapNamesTest, SameNameComparesPartsExactly) {
  EXPECT_TRUE(SameName(QStringLiteral("Wien"), QStringLiteral("|Wien|Vienna|")));
  EXPECT_TRUE(SameName(QStringLiteral("|Wien|Vienna|"), QStringLiteral("Vienna")));
  // "Wien" occurs in both, but as the name in one and the local name in the other, so it does not
  // count.
  EXPECT_FALSE(SameName(QStringLiteral("|Wien||"), QStringLiteral("|Vienne|Vienna|Wien")));
  EXPECT_TRUE(SameName(QStringLiteral("|X|Vienna|"), QStringLiteral("|Y|Vienna|")));
  EXPECT_FALSE(SameName(QStringLiteral("|Wien||"), QStringLiteral("|Vienne||")));
  // Empty parts do not match an empty plain name, while two empty plain names are equal.
  EXPECT_FALSE(SameName(QString(), QStringLiteral("|||")));
  EXPECT_TRUE(SameName(QString(), QString()));
  EXPECT_FALSE(SameName(QStringLiteral("wien"), QStringLiteral("Wien")));
}

}  // namespace
}  // namespace korvian
