/*
 * Checks titleMatches with a table of titles and patterns, each with the expected result, and then
 * its handling of case in a test of its own.
 */
#include "main/shell/window_services/title_pattern.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

struct TitleCase {
  const char* title;
  const char* pattern;
  bool matches;
};

TEST(TitlePatternTest, EveryFormOfThePattern) {
  // Two rows need a retry from the star. In "aaab" with "*a?b" the star first takes nothing and
  // the third "a" fails against "b"; with the star taking one "a" the rest fits. In "abcb" with
  // "a*b" the first "b" uses up the pattern too early, so the star grows until the last one.
  const TitleCase cases[] = {
      {"Navigator", "Navigator", true},         {"Navigator 9", "Navigator", false},
      {"My Navigator 9", "*Navigator*", true},  {"Navigator", "*Navigator*", true},
      {"", "*", true},                          {"abc", "a*c", true},
      {"ac", "a*c", true},                      {"abcb", "a*b", true},
      {"abcd", "a*b", false},                   {"abc", "a?c", true},
      {"ac", "a?c", false},                     {"V3", "V#", true},
      {"Vx", "V#", false},                      {"Map b", "Map [abc]", true},
      {"Map d", "Map [abc]", false},            {"Map d", "Map [!abc]", true},
      {"Map a", "Map [!abc]", false},           {"Map q", "Map [a-z]", true},
      {"Map Q", "Map [a-z]", false},            {"a[b", "a[b", true},
      {"x*y", "x*y", true},                     {"aaab", "*a?b", true},
      {"Garmin Mobile PC 5", "Garmin Mobile PC*", true},
      {"A Garmin Mobile PC", "Garmin Mobile PC*", false},
  };
  for (const TitleCase& c : cases) {
    // The converted strings last until the call returns, which the views passed to it need.
    EXPECT_EQ(titleMatches(QString::fromUtf8(c.title), QString::fromUtf8(c.pattern)), c.matches)
        << c.title << " ~ " << c.pattern;
  }
}

TEST(TitlePatternTest, ComparesWithCase) {
  EXPECT_FALSE(titleMatches(u"navigator", u"Navigator"));
  EXPECT_TRUE(titleMatches(u"NAVIGATOR", u"NAVIGATOR"));
}

}  // namespace
}  // namespace korvian
