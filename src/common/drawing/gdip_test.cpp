/*
 * Checks the status texts and the rule that a failed drawing call reaches the session's log once
 * while a successful one does not. Failures are provoked with a cGraphics that was given no
 * surface, successes with a canvas that has one.
 */
#include "common/drawing/gdip.h"

#include "common/drawing/graphics.h"
#include "common/drawing/testsupport/canvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvian {
namespace {

using drawtest::ErrorLog;

TEST(GdiStatusText, NamesEveryStatusAndFallsBackForOthers) {
  struct Case {
    qint32 status;
    const char* text;
  };
  // 20 is the last status with a text; 21 and -1 lie on either side of the table.
  const Case cases[] = {
      {1, "Generic Error"},           {2, "Invalid Parameter"},
      {10, "File Not Found"},         {13, "Unknown Image Format"},
      {14, "FontFamily Not Found"},   {17, "Unsupported Gdiplus Version"},
      {18, "Gdiplus Not Initialized"}, {20, "Property Not Supported"},
      {21, "Unknown GDI+ Error"},     {-1, "Unknown GDI+ Error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gdiStatusText(c.status), QString::fromLatin1(c.text)) << c.status;
  }
}

TEST(CGdip, ErrorRaisesTheEventWithTextAndClass) {
  cGDIP gdip;
  ErrorLog log(gdip);
  gdip.Error(19, QStringLiteral("cBitmap"));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(log.errors[0].status, 19);
  EXPECT_EQ(log.errors[0].text, QStringLiteral("Property Not Found"));
  EXPECT_EQ(log.errors[0].className, QStringLiteral("cBitmap"));
}

TEST(CGdip, EachFailedCallIsReportedOnceAndSuccessNever) {
  cGDIP gdip;
  ErrorLog log(gdip);
  cGraphics graphics;  // no surface: every drawing call fails
  graphics.gdip = &gdip;

  EXPECT_EQ(graphics.DrawLineI(0, 1, 0, 0, 5, 5), GdiInvalidParameter);
  EXPECT_EQ(graphics.ResetTransform(), GdiInvalidParameter);
  // Two failed calls leave two entries: failures in a row are not merged into one.
  ASSERT_EQ(log.errors.size(), 2u);
  EXPECT_EQ(log.errors[1].className, QStringLiteral("cGraphics"));

  drawtest::Canvas canvas(10, 10);
  ErrorLog canvasLog(canvas.gdip);
  EXPECT_EQ(canvas.graphics.DrawLineI(0, 1, 0, 0, 5, 5), GdiOk);
  EXPECT_EQ(canvas.graphics.CurErr(), GdiOk);
  EXPECT_TRUE(canvasLog.errors.empty());
}

TEST(CGdip, WithoutSessionTheStatusIsOnlyRecorded) {
  cGraphics graphics;
  // DrawBox returns 0 even when it fails, so only CurErr shows the failure.
  EXPECT_EQ(graphics.DrawBox(0, 0, 0, 1, 1), 0);
  EXPECT_EQ(graphics.CurErr(), GdiInvalidParameter);

  // A session that ended before its drawing objects stops receiving reports.
  auto gdip = std::make_unique<cGDIP>();
  graphics.gdip = gdip.get();
  // The drawing object holds its session in a QPointer, which becomes null here, so CheckStatus
  // skips the report.
  gdip.reset();
  EXPECT_EQ(graphics.ResetTransform(), GdiInvalidParameter);
}

}  // namespace
}  // namespace korvian
