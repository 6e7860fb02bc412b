/*
 * Checks the text helpers on short inputs with known results and on texts at and beyond the
 * excerpt limit. Inputs with a NUL inside are built with an explicit length, since the literal
 * would otherwise end at that NUL.
 */
#include "common/text/text_functions.h"

#include <gtest/gtest.h>

namespace korvian::SystemAPI {
namespace {

TEST(TextFunctions, RemoveAmpersandsAndNuls) {
  EXPECT_EQ(OhneAmpersand(QStringLiteral("&Reset && Ende&")), QStringLiteral("Reset  Ende"));
  EXPECT_EQ(OhneNullzeichen(QString::fromUtf16(u"a\0b\0\0c", 6)), QStringLiteral("abc"));
}

TEST(TextFunctions, AnsiTextEndsAtTheFirstNul) {
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and "e" is one. The 11 bytes are six of text, the NUL and four behind it.
  const QByteArray puffer("Stra\xDF" "e\0Rest", 11);
  EXPECT_EQ(TextAusAnsiZeiger(puffer), QStringLiteral(u"Straße"));
  EXPECT_EQ(TextAusAnsiZeiger(QByteArray("\x80 5")), QStringLiteral(u"€ 5"));
  EXPECT_EQ(TextAusAnsiZeiger(QByteArray()), QString());
}

TEST(TextFunctions, AnsiTextOfAGivenLengthKeepsNulsAndStaysInTheBuffer) {
  const QByteArray puffer("ab\0cd", 5);
  EXPECT_EQ(TextAusZeiger(puffer, 0), QString());
  EXPECT_EQ(TextAusZeiger(puffer, -3), QString());
  EXPECT_EQ(TextAusZeiger(puffer, 4), QString::fromUtf16(u"ab\0c", 4));
  EXPECT_EQ(TextAusZeiger(puffer, 100), QString::fromUtf16(u"ab\0cd", 5));
}

TEST(TextFunctions, AnExcerptKeepsAShortTextAndCutsALongOneWithItsLength) {
  const QString shortest(kExcerptChars, u'a');
  EXPECT_EQ(textExcerpt(shortest), shortest);
  const QString excerpt = textExcerpt(QString(1000000, u'b'));
  EXPECT_EQ(excerpt, QString(kExcerptChars, u'b') + QStringLiteral("... (1000000 characters)"));
  // No half of a character at the cut.
  const QString surrogates = QString(kExcerptChars - 1, u'c') + QString::fromUtf16(u"\U0001F600x");
  // The pair's first half sits at index 199, the last one inside the limit, so the cut moves back
  // by one.
  EXPECT_TRUE(textExcerpt(surrogates).startsWith(QString(kExcerptChars - 1, u'c') + QStringLiteral("...")));
}

}  // namespace
}  // namespace korvian::SystemAPI
