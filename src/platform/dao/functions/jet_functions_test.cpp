/*
 * Checks that text passed through JetLikeLiteral loses its wildcard meaning when jetLike reads it
 * as a pattern: first the escaped form itself, then prefix searches, then random texts through
 * both functions.
 */
#include "platform/dao/functions/jet_functions.h"
#include "platform/dao/functions/jet_like.h"

#include <gtest/gtest.h>

#include <random>

namespace korvian::dao {
namespace {

TEST(JetLikeLiteralTest, EnclosesTheWildcardsInBrackets) {
  struct Case {
    const char* text;
    const char* literal;
  };
  // Only the opening bracket needs enclosing: "[x]" becomes "[[]x]", where the last ] is outside a
  // set and stands for itself.
  const Case cases[] = {
      {"", ""},           {"Vaduz", "Vaduz"},     {"L'Aquila", "L'Aquila"}, {"A*B", "A[*]B"},
      {"a?c", "a[?]c"},   {"Nr#1", "Nr[#]1"},     {"[x]", "[[]x]"},         {"!-]", "!-]"},
      {"**", "[*][*]"},   {"Zürich", "Zürich"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JetLikeLiteral(QString::fromUtf8(c.text)), QString::fromUtf8(c.literal)) << c.text;
  }
}

TEST(JetLikeLiteralTest, ThePrefixPatternFindsTheTextAsWrittenAndNothingElse) {
  struct Case {
    const char* typed;
    const char* name;
    bool found;
  };
  // Unescaped, "[a-c]" would be a set and find "b"; "A?C" is still found for "a?c" because
  // matching ignores case.
  const Case cases[] = {
      {"A*B", "A*B", true},          {"A*B", "AxB", false},       {"A*B", "A*Bern", true},
      {"a?c", "abc", false},         {"a?c", "A?C", true},        {"#1", "71", false},
      {"#1", "#1 Strasse", true},    {"[a-c]", "b", false},       {"[a-c]", "[a-c]x", true},
      {"[!x]", "y", false},          {"L'Aquila", "L'Aquila", true}, {"Vad", "Vaduz", true},
  };
  for (const Case& c : cases) {
    const QString pattern = JetLikeLiteral(QString::fromUtf8(c.typed)) + QLatin1Char('*');
    EXPECT_EQ(detail::jetLike(QString::fromUtf8(c.name), pattern), c.found) << c.typed << " / " << c.name;
  }
}

TEST(JetLikeLiteralTest, EveryTextMatchesItsLiteralAndNothingLonger) {
  // Texts of pattern characters, drawn with a fixed seed.
  const QString zeichen = QStringLiteral("[]*?#!-aB1 ");
  // The standard fixes this generator's sequence, so a failing text comes back on each run.
  std::mt19937 zufall(4711);
  for (int n = 0; n < 2000; ++n) {
    QString text;
    // Lengths run from 0 to 8, so the empty text is drawn too.
    const int laenge = int(zufall() % 9);
    for (int i = 0; i < laenge; ++i) text += zeichen[int(zufall() % zeichen.size())];
    const QString literal = JetLikeLiteral(text);
    EXPECT_TRUE(detail::jetLike(text, literal)) << text.toStdString();
    EXPECT_FALSE(detail::jetLike(text + QLatin1Char('x'), literal)) << text.toStdString();
    EXPECT_TRUE(detail::jetLike(text + QLatin1Char('x'), literal + QLatin1Char('*'))) << text.toStdString();
  }
}

}  // namespace
}  // namespace korvian::dao
