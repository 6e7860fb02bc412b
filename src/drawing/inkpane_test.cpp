/*
 * Checks hatched polygon fills and numbered paths by drawing on a small white bitmap, probing
 * single pixels and comparing the status codes that come back. The canvas fixture gives its tests
 * a fresh bitmap and a log that collects reported errors, so a test can assert both the picture
 * and the number of complaints. The path tests at the end need no bitmap: they fill slots of a
 * bare graphics object and read them back through PathGetPath, whose result tells a missing path
 * from an empty or a filled one.
 */
#include "drawing/inkpane.h"

#include "common/drawing/hatch_styles.h"
#include "common/drawing/testsupport/canvas.h"
#include "common/drawing/testsupport/gui_test_app.h"
#include "common/drawing/testsupport/pixel_probe.h"
#include "common/drawing/testsupport/test_colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace korvian::inkpane {
namespace {

using namespace drawtest::colours;
using drawtest::ErrorLog;
using drawtest::pixelIs;

// A white bitmap with the library's graphics drawing into it.
class InkpaneCanvas : public ::testing::Test {
 protected:
  InkpaneCanvas() : log(gdip) {
    bitmap.CreateFromScan0(64, 64, 0, PixelFormat32bppARGB);
    graphics.gdip = &gdip;
    graphics.GetGraphicsContext(bitmap.handle());
    graphics.DrawBox(0xFFFFFF, 0, 0, 64, 64);
  }
  QImage image() const { return bitmap.Picture().copy(); }

  // gdip stands first because the log is built on it and graphics points to it; members are
  // destroyed in reverse order, so it outlives both.
  cGDIP gdip;
  ErrorLog log;
  cBitmap bitmap;
  cGraphics graphics;
};

TEST_F(InkpaneCanvas, HatchPolygonShowsThePatternInsideAndNothingOutside) {
  const std::vector<PointF> square = {{16, 16}, {48, 16}, {48, 48}, {16, 48}};
  EXPECT_EQ(graphics.DrawMusterPolygon(kRed, kBlue, 9, HatchStyleCross, square, 4), GdiOk);
  const QImage drawn = image();
  // Cross hatch: every eighth row and column in the foreground, the rest in the background.
  EXPECT_TRUE(pixelIs(drawn, 20, 24, kRedArgb, 0));
  EXPECT_TRUE(pixelIs(drawn, 24, 21, kRedArgb, 0));
  // 21 and 47 are not multiples of 8, so both pixels show the background; 47 is also the last row
  // and column inside, as the edge at 48 is exclusive.
  EXPECT_TRUE(pixelIs(drawn, 21, 21, kBlueArgb, 0));
  EXPECT_TRUE(pixelIs(drawn, 47, 47, kBlueArgb, 0));
  int outside = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool inside = x >= 16 && x < 48 && y >= 16 && y < 48;
      outside += !inside && drawn.pixel(x, y) != kWhite;
    }
  }
  EXPECT_EQ(outside, 0);  // no outline, whatever the width
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(InkpaneCanvas, HatchPolygonFillsAlternatelyAndUsesOnlyCountPoints) {
  // A pentagram followed by a point far away that Count leaves out.
  std::vector<PointF> star;
  // Steps of 144 degrees reach every second tip of a pentagon, so the outline crosses itself.
  // Starting at -90 puts the first tip at the top, (32, 2), as y grows downwards. The middle is
  // enclosed twice, which alternate filling counts as outside.
  for (int i = 0; i < 5; ++i) {
    const double angle = (-90 + i * 144) * std::numbers::pi / 180;
    star.push_back({static_cast<float>(32 + 30 * std::cos(angle)),
                    static_cast<float>(32 + 30 * std::sin(angle))});
  }
  star.push_back({63, 63});
  EXPECT_EQ(graphics.DrawMusterPolygon(kRed, kBlue, 1, HatchStyle50Percent, star, 5), GdiOk);
  const QImage drawn = image();
  EXPECT_TRUE(pixelIs(drawn, 32, 33, kWhite, 0));  // the inner overlap stays empty
  EXPECT_FALSE(pixelIs(drawn, 32, 8, kWhite, 0));  // the top tip is hatched
  EXPECT_TRUE(pixelIs(drawn, 62, 62, kWhite, 0));
}

TEST_F(InkpaneCanvas, HatchPolygonTakesArgbAsGivenAndRefusesBadInput) {
  const std::vector<PointF> square = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
  // Alpha 0x80 in black over white leaves 255 * (1 - 128/255) = 127, or 0x7F, per channel. Row 0
  // is a hatch line, while (3, 3) lies between the lines.
  EXPECT_EQ(graphics.DrawMusterPolygon(static_cast<qint32>(0x80000000u), 0, 0, HatchStyleCross,
                                       square, 4, true),
            GdiOk);
  const QImage drawn = image();
  EXPECT_TRUE(pixelIs(drawn, 3, 0, 0xFF7F7F7Fu, 2));  // half black over white
  EXPECT_TRUE(pixelIs(drawn, 3, 3, kWhite, 0));       // fully transparent background

  EXPECT_EQ(graphics.DrawMusterPolygon(kRed, kBlue, 0, HatchStyleCross, {}, 0),
            GdiInvalidParameter);
  EXPECT_EQ(graphics.DrawMusterPolygon(kRed, kBlue, 0, 99, square, 4), GdiInvalidParameter);
  // One entry for each refused call; the valid draw before them added none.
  EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(InkpaneCanvas, NumberedPathsDrawAndHitTestLikeNamedOnes) {
  const std::vector<PointF> route = {{10, 10}, {50, 10}, {50, 50}};
  EXPECT_EQ(graphics.PathAddLines(1, route, 3), GdiOk);
  EXPECT_EQ(graphics.PathDraw(1, kRed, 0, 4), GdiOk);
  EXPECT_TRUE(pixelIs(image(), 30, 10, kRedArgb));
  EXPECT_TRUE(graphics.PathPtAtPath(1, 50, 30, 4));
  EXPECT_FALSE(graphics.PathPtAtPath(2, 50, 30, 4));

  std::vector<PointF> points;
  // The result is the index of the last point, not the count: 2 for three points.
  EXPECT_EQ(graphics.PathGetPath(1, points), 2);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_FLOAT_EQ(points[2].Y, 50);
}

TEST(InkpanePaths, SlotsGrowOnCreateAndClearFollowsTheHighestSlot) {
  cGraphics graphics;
  const std::vector<PointF> line = {{0, 0}, {5, 5}};
  std::vector<PointF> points;

  EXPECT_EQ(graphics.PathClear(3), 0);  // nothing created yet
  graphics.PathCreate(3);
  graphics.PathAddLines(3, line, 2);
  graphics.PathCreate(3);  // a new empty path in the slot
  // -1 stands for a path without points, as against 0 for a slot without a path.
  EXPECT_EQ(graphics.PathGetPath(3, points), -1);

  graphics.PathAddLines(2, line, 2);
  graphics.PathAddLines(0, line, 2);
  EXPECT_EQ(graphics.PathClear(5), 0);  // above the highest slot: nothing
  EXPECT_EQ(graphics.PathGetPath(2, points), 1);
  graphics.PathClear(0);  // slots 1 to 3
  EXPECT_EQ(graphics.PathGetPath(2, points), 0);
  EXPECT_EQ(graphics.PathGetPath(0, points), 1);  // slot 0 is not among them

  EXPECT_EQ(graphics.PathCreate(-1), GdiInvalidParameter);
}

TEST(InkpanePaths, AddingFromOrToAnEmptySlotIsAStatus) {
  cGraphics graphics;
  const std::vector<PointF> line = {{0, 0}, {5, 5}};
  graphics.PathAddLines(1, line, 2);
  // Only slot 1 holds a path, so the two calls try an empty slot in each argument position; the
  // two points of slot 1 must survive both.
  EXPECT_EQ(graphics.PathAddPath(1, 7, 0), GdiInvalidParameter);
  EXPECT_EQ(graphics.PathAddPath(8, 1, 0), GdiInvalidParameter);
  std::vector<PointF> points;
  EXPECT_EQ(graphics.PathGetPath(1, points), 1);
}

}  // namespace
}  // namespace korvian::inkpane
