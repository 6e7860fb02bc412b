/*
 * Checks both Format overloads and CStr against tables of inputs and expected texts. Tests that
 * depend on separators or names pass a fixed German or US locale. The date tests share one moment,
 * Saturday, 7 March 2026, 09:05:04; its day, month, hour, minute and second are all below ten, so
 * a missing or surplus leading zero shows up.
 */
#include "common/vb/vb_format.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(VbFormatNumberTest, PicturesGiveTheOriginalsResults) {
  const struct {
    double value;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {5, "00", "05"},
      {123, "00", "123"},
      {0, "00000", "00000"},
      {7, "000", "007"},
      {2.5, "0", "3"},
      {3.5, "0", "4"},
      {-2.5, "0", "-3"},
      {100002000 + 359.6, "0", "100002360"},
      {0.125, "0.00", "0.13"},
      {2.675, "0.00", "2.68"},
      {1.005, "0.00", "1.01"},
      {12345.6789, "0.000", "12345.679"},
      {50.936, "0.0", "50.9"},
      {9.96, "0.0", "10.0"},
      {99.96, "00.0", "100.0"},
      {48.1173, "000.00", "048.12"},
      {7.12345678, "0.000000", "7.123457"},
      {6.996, "00.00000", "06.99600"},
      {-0.04, "0.0", "-0.0"},
      {0, "0.000", "0.000"},
      {1234567.891, "#,##0", "1,234,568"},
      {999.5, "#,##0", "1,000"},
      {0, "#,##0", "0"},
      {0.5, "0.0##", "0.5"},
      {1.23456, "0.0##", "1.235"},
      {2, "0.0##", "2.0"},
      {5, "0.##", "5."},
      {0.5, ".00", ".50"},
      {5.25, ".00", "5.25"},
      {0.4, "#", ""},
      {1.25, "0.0 \\h", "1.3 h"},
      {12.345, "0.0 MB", "12.3 MB"},
      {0.257, "0%", "26%"},
      {3, "\"Nr. \"0", "Nr. 3"},
      {1e20, "0", "100000000000000000000"},
      {1.5, "", "1.5"},
      {-1234.5, "", "-1234.5"},
  };
  // Rows worth keeping: 2.675 and 1.005 round up only on their decimal form, 999.5 must round to
  // 1000 before it is grouped, 1e20 needs zeros beyond its 15 digits, and 0.4 with "#" rounds to
  // zero and writes no digit at all.
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
        << c.value << " with " << c.pattern;
  }
}

TEST(VbFormatNumberTest, LocaleGivesDecimalAndGroupSeparators) {
  // The picture is written with "." and "," whatever the locale; only the output changes.
  const QLocale german(QLocale::German, QLocale::Germany);
  EXPECT_EQ(Format(7.5, "0.0", german), "7,5");
  EXPECT_EQ(Format(1234567.891, "#,##0.00", german), "1.234.567,89");
  EXPECT_EQ(Format(1.5, "", german), "1,5");
  EXPECT_EQ(Format(7.5, "0.0"), "7.5");
}

TEST(VbCStrTest, DefaultsBecomeText) {
  EXPECT_EQ(CStr(0), "0");
  EXPECT_EQ(CStr(-12LL), "-12");
  EXPECT_EQ(CStr(2.5), "2.5");
  // Widened to double directly, this float would show as 0.100000001490116; cutting it to seven
  // digits first gives "0.1".
  EXPECT_EQ(CStr(0.1f), "0.1");
  EXPECT_EQ(CStr(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(CStr(true), "True");
  EXPECT_EQ(CStr(false), "False");
}

class VbFormatDateTest : public ::testing::Test {
 protected:
  const QDateTime moment_{QDate(2026, 3, 7), QTime(9, 5, 4)};
};

TEST_F(VbFormatDateTest, PatternsGiveTheOriginalsResults) {
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"hh:nn", "09:05"},
      {"hh:nn:ss", "09:05:04"},
      {"h:nn", "9:05"},
      {"n:ss", "5:04"},
      {"nn", "05"},
      {"hh", "09"},
      {"hhnn", "0905"},
      {"hh:mm", "09:05"},
      {"mm:ss", "05:04"},
      {"dd.mm.yyyy", "07.03.2026"},
      {"d.m.yy", "7.3.26"},
      {"dd.mm.", "07.03."},
      {"yyyymmdd", "20260307"},
      {"yyyymm", "202603"},
      {"yy", "26"},
      {"y", "66"},
      {"mmyy", "0326"},
      {"mm.yy", "03.26"},
      {"MMDDnnss", "03070504"},
      {"YYYY-MM-DD", "2026-03-07"},
      {"yyyy-mm-dd", "2026-03-07"},
      {"yyyy-mm-dd hh:nn:ss", "2026-03-07 09:05:04"},
      {"\\h hh \"at\" nn", "h 09 at 05"},
  };
  // Uses the system's locale by default, which does not matter here because no pattern asks for a
  // name or a locale's date or time format. The "y" row is 31 + 28 + 7 = 66, and the "mm" rows
  // give the minute beside "hh" or "ss" and the month elsewhere.
  for (const auto& c : cases) {
    EXPECT_EQ(Format(moment_, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
        << c.pattern;
  }
}

TEST_F(VbFormatDateTest, NamedFormatsAndNamesFollowTheLocale) {
  const QLocale german(QLocale::German, QLocale::Germany);
  EXPECT_EQ(Format(moment_, "Short Date", german), "07.03.26");
  EXPECT_EQ(Format(moment_, "Long Time", german), "09:05:04");
  EXPECT_EQ(Format(moment_, "long time", german), "09:05:04");
  EXPECT_EQ(Format(moment_, "Short Time", german), "09:05");
  // The expected text comes from QLocale, so the test does not tie down its wording.
  EXPECT_EQ(Format(moment_, "Long Date", german),
            german.toString(moment_.date(), QLocale::LongFormat));
  EXPECT_EQ(Format(moment_, "General Date", german), "07.03.26 09:05:04");
  // At midnight the time is left out.
  EXPECT_EQ(Format(QDateTime(moment_.date(), QTime(0, 0)), "General Date", german), "07.03.26");
  EXPECT_EQ(Format(moment_, "dddd, d. mmmm", german), "Samstag, 7. März");
  // Five "d" and five "t" match the two halves of "General Date".
  EXPECT_EQ(Format(moment_, "ddddd ttttt", german), "07.03.26 09:05:04");

  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // The AM mark must stay when longTime takes out a zone.
  EXPECT_EQ(Format(moment_, "Long Time", english), "9:05:04 AM");
  EXPECT_EQ(Format(moment_, "ddd mmm", english), "Sat Mar");
}

}  // namespace
}  // namespace korvian
