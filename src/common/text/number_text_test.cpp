/*
 * Checks that number texts parse alike with either decimal mark, also under a German locale, and
 * that narrowing keeps the low 16 bits. A parameterized table feeds texts through ZahlAusText;
 * separate tests cover the locale settings, variants that hold no text, and LongZuInteger.
 */
#include "common/text/number_text.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace korvian::SystemAPI {
namespace {

struct TextCase {
  const char* text;
  double zahl;
};

class ZahlAusTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(ZahlAusTextTable, ReadsCommaAndPointAsDecimalMark) {
  EXPECT_DOUBLE_EQ(ZahlAusText(QString::fromUtf8(GetParam().text)), GetParam().zahl);
}

// Grouping marks are not understood: 1.000,5 gives 0, not 1000.5. Trailing letters void the whole
// text, and inf and nan count as no number.
INSTANTIATE_TEST_SUITE_P(Texts, ZahlAusTextTable,
                         ::testing::Values(TextCase{"1,5", 1.5}, TextCase{"1.5", 1.5},
                                           TextCase{"-3", -3}, TextCase{"", 0},
                                           TextCase{"0", 0}, TextCase{"abc", 0},
                                           TextCase{"1e3", 1000}, TextCase{" 2,25 ", 2.25},
                                           TextCase{"-0,5", -0.5}, TextCase{"1.000,5", 0},
                                           TextCase{"12abc", 0}, TextCase{"inf", 0},
                                           TextCase{"nan", 0}, TextCase{"50.936", 50.936}));

TEST(ZahlAusText, IgnoresTheProcessAndQtLocale) {
  // The default locale is shared by the whole process, so it is kept here and put back at the end
  // for later tests.
  const QLocale vorher;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_DOUBLE_EQ(ZahlAusText(QStringLiteral("1.5")), 1.5);
  EXPECT_DOUBLE_EQ(ZahlAusText(QStringLiteral("1,5")), 1.5);
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(vorher);
}

TEST(ZahlAusText, NonTextValues) {
  EXPECT_EQ(ZahlAusText(QVariant()), 0);
  EXPECT_DOUBLE_EQ(ZahlAusText(QVariant(2.5)), 2.5);
  EXPECT_EQ(ZahlAusText(QVariant(-7)), -7);
}

TEST(LongZuInteger, KeepsTheLowSixteenBitsAsSigned) {
  EXPECT_EQ(LongZuInteger(0), 0);
  EXPECT_EQ(LongZuInteger(32767), 32767);
  EXPECT_EQ(LongZuInteger(32768), -32768);
  EXPECT_EQ(LongZuInteger(65535), -1);
  EXPECT_EQ(LongZuInteger(65536), 0);
  // 51200 lies above 32767, so it reads as 51200 - 65536.
  EXPECT_EQ(LongZuInteger(256 * 200), -14336);
  EXPECT_EQ(LongZuInteger(-1), -1);
}

}  // namespace
}  // namespace korvian::SystemAPI
