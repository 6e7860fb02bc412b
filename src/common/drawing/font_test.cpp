/*
 * Checks the font mapping and cFont against the fonts installed on the machine that runs the
 * tests. The fixture ties a font to a session whose reports are logged, so a status that was only
 * recorded can be told from one that was reported. Two tests also draw on a canvas with a session
 * of its own, to see that a substitute leaves visible pixels and that text with a refused font
 * fails without a report.
 */
#include "common/drawing/font.h"

#include "common/drawing/font_substitution.h"
#include "common/drawing/testsupport/canvas.h"
#include "common/drawing/testsupport/gui_test_app.h"
#include "common/drawing/testsupport/pixel_probe.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(FontSubstitution, WindowsNamesMapToInstalledFonts) {
  struct Case {
    const char* windowsName;
    const char* family;
  };
  // The lower-case "segoe ui" covers the case-blind table match, "DejaVu Serif" a name that is not
  // in the table and is found directly, and the last row the generic fallback.
  const Case cases[] = {
      {"Arial", "Liberation Sans"},        {"MS Sans Serif", "Liberation Sans"},
      {"segoe ui", "Liberation Sans"},     {"Tahoma", "DejaVu Sans"},
      {"Verdana", "DejaVu Sans"},          {"Courier New", "Liberation Mono"},
      {"Times New Roman", "Liberation Serif"}, {"DejaVu Serif", "DejaVu Serif"},
      {"No Such Font 123", "DejaVu Sans"},
  };
  const QStringList installed = QFontDatabase::families();
  for (const Case& c : cases) {
    const QString family = QString::fromLatin1(c.family);
    if (!installed.contains(family)) {
      // GTEST_SKIP leaves the test, so the rows after a missing family are not checked.
      GTEST_SKIP() << c.family << " is not installed (scripts/setup installs it)";
    }
    EXPECT_EQ(installedFamilyFor(QString::fromLatin1(c.windowsName)), family) << c.windowsName;
  }
}

// A font reporting to a session whose reports are recorded.
class CFont : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so gdip exists before the log attaches to
  // it, and it is destroyed after the font.
  CFont() : log(gdip) { font.gdip = &gdip; }
  cGDIP gdip;
  drawtest::ErrorLog log;
  cFont font;
};

TEST_F(CFont, UnknownNameGivesAUsableFontAndNoFailure) {
  EXPECT_EQ(font.CreateFont(QStringLiteral("Not Installed Anywhere"), 12), GdiOk);
  EXPECT_NE(font.handle(), 0);
  EXPECT_NE(font.Family(), 0);
  EXPECT_EQ(font.Name(), QStringLiteral("Not Installed Anywhere"));
  EXPECT_TRUE(log.errors.empty());  // a substitute never switches drawing off

  // The substitute draws.
  drawtest::Canvas canvas(60, 30);
  EXPECT_EQ(canvas.graphics.DrawString(QStringLiteral("Hg"), 0, font, 0, 0, 2, 2), GdiOk);
  EXPECT_GT(drawtest::pixelsNotOf(canvas.image(), QRect(0, 0, 60, 30), 0xFFFFFFFFu), 10);
}

TEST_F(CFont, PropertiesFollowTheArguments) {
  ASSERT_EQ(font.CreateFont(QStringLiteral("Arial"), 9.5f, true, true, true), GdiOk);
  // Bold 1, italic 2 and underline 4 add up to 7.
  EXPECT_EQ(font.Style(), 7);
  EXPECT_TRUE(font.Bold());
  EXPECT_TRUE(font.Italic());
  EXPECT_TRUE(font.Underline());
  EXPECT_FLOAT_EQ(font.Size(), 9.5f);
  EXPECT_EQ(font.Unit(), 3);
  EXPECT_EQ(font.Height(), 0);

  cFont plain;
  ASSERT_EQ(plain.CreateFont(QStringLiteral("Arial"), 10, false, true), GdiOk);
  EXPECT_EQ(plain.Style(), 2);
}

TEST_F(CFont, DisposeTwiceIsHarmlessAndSizeMustBePositive) {
  ASSERT_EQ(font.CreateFont(QStringLiteral("Arial"), 10), GdiOk);
  font.Dispose();
  EXPECT_EQ(font.handle(), 0);
  EXPECT_EQ(font.Family(), 0);
  font.Dispose();
  EXPECT_EQ(font.handle(), 0);

  // The font has no handle at this point, and the refused call must not give it one.
  EXPECT_EQ(font.CreateFont(QStringLiteral("Arial"), 0), GdiInvalidParameter);
  EXPECT_EQ(font.handle(), 0);

  // Neither the refused font nor text drawn with it reaches the session.
  drawtest::Canvas canvas(20, 20);
  EXPECT_EQ(canvas.graphics.DrawString(QStringLiteral("x"), 0, font), GdiInvalidParameter);
  EXPECT_EQ(canvas.graphics.CurErr(), GdiInvalidParameter);
  EXPECT_TRUE(log.errors.empty());
  EXPECT_TRUE(canvas.log.errors.empty());
}

TEST_F(CFont, CreateFromHdcCopiesTheStandardFont) {
  QFont standard(QStringLiteral("DejaVu Sans"));
  standard.setPointSizeF(11);
  standard.setBold(true);
  standard.setStrikeOut(true);
  ASSERT_EQ(font.CreateFromHdc(standard), GdiOk);
  EXPECT_EQ(font.Name(), QStringLiteral("DejaVu Sans"));
  EXPECT_TRUE(font.Bold());
  EXPECT_TRUE(font.StrikeOut());
  EXPECT_FLOAT_EQ(font.Size(), 11);
  EXPECT_EQ(font.Style(), FontStyleBold | FontStyleStrikeout);
  // Only CreateFont hands out a family handle, so the font keeps its initial 0 here.
  EXPECT_EQ(font.Family(), 0);
}

}  // namespace
}  // namespace korvian
