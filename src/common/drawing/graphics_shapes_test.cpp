/*
 * Drives the shape, line, curve, hatch and image calls of a graphics object and judges them by the
 * pixels they leave. A test makes its own Canvas, draws through canvas.graphics, takes the result
 * with canvas.image() and probes chosen points, so no drawing carries over from one test to the
 * next. Untouched canvas reads as white, which is how probes beside a shape show that nothing
 * spilled over. Status codes are checked beside the pixels, and refused calls must answer
 * GdiInvalidParameter.
 */
#include "common/drawing/graphics.h"

#include "common/drawing/hatch_styles.h"
#include "common/drawing/testsupport/canvas.h"
#include "common/drawing/testsupport/gui_test_app.h"
#include "common/drawing/testsupport/pixel_probe.h"
#include "common/drawing/testsupport/test_colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace korvian {
namespace {

using namespace drawtest::colours;
using drawtest::Canvas;
using drawtest::pixelIs;
using drawtest::pixelsNotOf;

// The canvas starts out opaque white, so Clear has to replace pixels; blending a fully transparent
// colour over them would leave the alpha at 255.
TEST(GraphicsShapes, ClearLeavesTheSurfaceTransparent) {
  Canvas canvas(10, 10);
  EXPECT_EQ(canvas.graphics.Clear(), GdiOk);
  EXPECT_EQ(qAlpha(canvas.image().pixel(5, 5)), 0);
}

TEST(GraphicsShapes, BoxFillsAndBlendsTranslucentArgb) {
  Canvas canvas(40, 20);
  EXPECT_EQ(canvas.graphics.DrawBox(kRed, 0, 0, 20, 20), 0);
  // With the last argument true, the top byte counts as alpha. 0x80 is 128 of 255, so white keeps
  // 127 parts of 255, which is 0x7F in each channel.
  EXPECT_EQ(canvas.graphics.DrawBox(static_cast<qint32>(0x80000000u), 20, 0, 20, 20, true), 0);
  const QImage image = canvas.image();
  EXPECT_TRUE(pixelIs(image, 10, 10, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 30, 10, 0xFF7F7F7Fu, 3));  // half black over white
  // The boxes cover x 0 to 19 and x 20 to 39. Probing the neighbouring columns 19 and 20 catches
  // an edge that is off by one pixel or blended across the seam.
  EXPECT_TRUE(pixelIs(image, 19, 19, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 20, 19, 0xFF7F7F7Fu, 3));
}

TEST(GraphicsShapes, CircleRadiusIsTheDiameter) {
  Canvas canvas(200, 200);
  // Line width 2 and size 20 put the ring 10 pixels from its centre. Were 20 taken as a radius,
  // the ring would pass x = 80 and x = 120 and the probes at 90 and 110 would stay white.
  EXPECT_EQ(canvas.graphics.DrawCircle(100, 100, 2, 20, kRed), 0);
  // The disc reaches from x = 30 to x = 50, so 32 is inside and 28 outside; a radius of 20 would
  // colour both.
  EXPECT_EQ(canvas.graphics.DrawSolidCircle(40, 40, 20, kRed), 0);
  const QImage image = canvas.image();
  // The ring touches x = 90 and x = 110 and stays empty inside.
  EXPECT_TRUE(pixelIs(image, 90, 100, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 110, 100, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 100, 100, kWhite));
  EXPECT_TRUE(pixelIs(image, 86, 100, kWhite));
  EXPECT_TRUE(pixelIs(image, 114, 100, kWhite));
  // The disc covers a diameter of 20.
  EXPECT_TRUE(pixelIs(image, 40, 40, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 32, 40, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 28, 40, kWhite));
  EXPECT_TRUE(pixelIs(image, 40, 52, kWhite));
}

// Needs an odd-even fill: the edges wind twice around the centre, and a winding fill would colour
// it.
TEST(GraphicsShapes, PolygonFillsAlternatelyAndNeverOutlines) {
  Canvas canvas(100, 100);
  // A pentagram: its inner pentagon lies inside twice and stays empty.
  std::vector<PointF> star;
  // Steps of 144 degrees are two fifths of a turn, so the edges skip a tip and cross each other.
  // Starting at -90 puts the first tip at the top, at (50, 5), because y grows downwards.
  for (int i = 0; i < 5; ++i) {
    const double angle = (-90 + i * 144) * std::numbers::pi / 180;
    star.push_back({static_cast<float>(50 + 45 * std::cos(angle)),
                    static_cast<float>(50 + 45 * std::sin(angle))});
  }
  // The 12 must leave no trace. As a line width it would reach 6 pixels to either side of the
  // edges and colour the probe at (50, 2).
  EXPECT_EQ(canvas.graphics.DrawPolygon(kRed, 12, star, 5), GdiOk);
  const QImage image = canvas.image();
  EXPECT_TRUE(pixelIs(image, 50, 50, kWhite));  // inner overlap
  EXPECT_TRUE(pixelIs(image, 50, 12, kRedArgb));  // top tip
  EXPECT_TRUE(pixelIs(image, 50, 2, kWhite));   // no outline above the tip
}

TEST(GraphicsShapes, PolygonUsesOnlyCountPointsAndRefusesMoreThanGiven) {
  Canvas canvas(60, 60);
  const std::vector<PointF> points = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  EXPECT_EQ(canvas.graphics.DrawPolygon(kRed, 0, points, 3), GdiOk);  // a triangle
  const QImage image = canvas.image();
  // The first three points enclose the half of the square where x is greater than y. (45, 20) lies
  // there; (15, 45) does not, and would turn red if the fourth point were used too.
  EXPECT_TRUE(pixelIs(image, 45, 20, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 15, 45, kWhite));
  // Five points are asked of a vector holding four, so the call has to refuse before it reads
  // beyond the end.
  EXPECT_EQ(canvas.graphics.DrawPolygon(kRed, 0, points, 5), GdiInvalidParameter);
  // The one logged error belongs to the refused call; the successful triangle must not add an
  // entry.
  EXPECT_EQ(canvas.log.errors.size(), 1u);
}

TEST(GraphicsShapes, LineCapsShapeTheEnds) {
  struct Case {
    qint32 startCap;
    qint32 endCap;
    // Lies outside the plain line, which covers x 20 to 70 and y 45 to 55, so colour found here
    // can come only from a cap. A round cap reaches 5 pixels, half the width, and thus covers the
    // 3 pixels between x = 17 and the start.
    QPoint probe;
    bool coloured;
  };
  // A horizontal line from (20, 50) to (70, 50), 10 pixels wide.
  const Case cases[] = {
      {LineCapFlat, LineCapFlat, {17, 50}, false},
      {LineCapFlat, LineCapFlat, {73, 50}, false},
      {LineCapRound, LineCapRound, {17, 50}, true},
      {LineCapRound, LineCapFlat, {73, 50}, false},
      {LineCapFlat, LineCapArrowAnchor, {17, 50}, false},
      {LineCapFlat, LineCapArrowAnchor, {77, 50}, true},  // the arrow's tip reaches past the end
      {LineCapFlat, LineCapArrowAnchor, {63, 58}, true},  // and is wider than the line
      {LineCapFlat, LineCapArrowAnchor, {50, 58}, false},
      {LineCapArrowAnchor, LineCapFlat, {13, 50}, true},  // a start arrow points backwards
  };
  for (const Case& c : cases) {
    // A fresh canvas for each case keeps the cap of an earlier one from colouring a later probe.
    Canvas canvas(100, 100);
    // The status is read back through CurErr() rather than from the call itself.
    canvas.graphics.DrawLineCaps(kRed, c.startCap, c.endCap, 10, 20, 50, 70, 50);
    EXPECT_EQ(canvas.graphics.CurErr(), GdiOk);
    EXPECT_TRUE(pixelIs(canvas.image(), c.probe.x(), c.probe.y(), c.coloured ? kRedArgb : kWhite))
        << "caps " << c.startCap << "/" << c.endCap;
  }
}

TEST(GraphicsShapes, PolylinesJoinTheirPointsWithTheSameCapsAtBothEnds) {
  Canvas canvas(100, 100);
  const std::vector<PointF> points = {{20, 20}, {80, 20}, {80, 80}};
  EXPECT_EQ(canvas.graphics.DrawLines(kRed, 6, points, 3, LineCapRound), GdiOk);
  const QImage image = canvas.image();
  EXPECT_TRUE(pixelIs(image, 50, 20, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 82, 22, kRedArgb));  // mitred corner
  // With width 6 a round cap extends 3 pixels, enough to cover points 2 pixels beyond either end.
  // Flat caps would leave both of these probes white.
  EXPECT_TRUE(pixelIs(image, 18, 20, kRedArgb));  // round start
  EXPECT_TRUE(pixelIs(image, 80, 82, kRedArgb));  // round end
  // The path must stay open: a closing edge from (80, 80) back to (20, 20) would run straight
  // through (50, 50).
  EXPECT_TRUE(pixelIs(image, 50, 50, kWhite));
  // A single point gives no line to draw and is refused, although the vector holds more.
  EXPECT_EQ(canvas.graphics.DrawLines(kRed, 6, points, 1), GdiInvalidParameter);
}

TEST(GraphicsShapes, CurvesPassThroughEveryPointAndBend) {
  Canvas canvas(100, 100);
  const std::vector<PointF> points = {{10, 60}, {50, 20}, {90, 60}};
  EXPECT_EQ(canvas.graphics.DrawCurves(kRed, 3, points, 3), GdiOk);
  const QImage image = canvas.image();
  EXPECT_TRUE(pixelIs(image, 50, 20, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 11, 59, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 89, 59, kRedArgb));
  // The straight segment's midpoint is off the curve, which bulges outwards.
  EXPECT_TRUE(pixelIs(image, 30, 40, kWhite));
  // Makes sure the curve really runs between the first two points, since the white midpoint alone
  // would also fit a gap there.
  EXPECT_GT(pixelsNotOf(image, QRect(15, 15, 30, 25), kWhite), 5);
}

TEST(GraphicsShapes, HatchPenDrawsThePatternInBothColours) {
  Canvas canvas(40, 40);
  const std::vector<PointF> points = {{0, 20}, {40, 20}};
  // Horizontal hatch: every eighth row in the foreground, the others in the background.
  EXPECT_EQ(canvas.graphics.DrawMusterLines(kRed, 0xFF0000, 16, HatchStyleHorizontal, points, 2),
            GdiOk);
  const QImage image = canvas.image();
  // The line is 16 wide around y = 20 and so covers rows 12 to 27. Rows 16 and 24 are multiples of
  // eight and show the foreground, while row 17 shows the background, given as a Windows colour
  // with blue in the high byte.
  EXPECT_TRUE(pixelIs(image, 5, 16, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 5, 17, kBlueArgb));
  EXPECT_TRUE(pixelIs(image, 5, 24, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 5, 2, kWhite));
  // GDI+ numbers its hatch styles from 0 to 52, so 53 names none and is refused.
  EXPECT_EQ(canvas.graphics.DrawMusterLines(kRed, 0, 4, 53, points, 2), GdiInvalidParameter);
}

TEST(GraphicsShapes, ImagesDrawAtTheirSizeScaledAndInParts) {
  Canvas canvas(60, 60);
  cBitmap picture;
  QImage source(4, 4, QImage::Format_ARGB32);
  source.fill(kBlueArgb);  // blue with a red left half
  for (int y = 0; y < 4; ++y) {
    source.setPixel(0, y, kRedArgb);
    source.setPixel(1, y, kRedArgb);
  }
  ASSERT_EQ(picture.CreateFromHBitmap(source), GdiOk);
  // Smoothed scaling would mix red and blue around the seam and upset the colours near it.
  canvas.graphics.SetInterpolationMode(5);  // nearest pixel

  // Four pixels from (2, 2) end at (5, 5), so (6, 6) is the first point outside.
  EXPECT_EQ(canvas.graphics.DrawImageI(picture.handle(), 2, 2), GdiOk);
  // Scaled five times, the seam after two source columns falls at 10 + 2 * 5 = 20, between the
  // probes at 18 and 22.
  EXPECT_EQ(canvas.graphics.DrawImageRectI(picture.handle(), 10, 10, 20, 20), GdiOk);
  // The last four numbers pick the source part: from x = 2, two wide and four high.
  EXPECT_EQ(canvas.graphics.DrawImageRectRectI(picture.handle(), 40, 40, 10, 10, 2, 0, 2, 4),
            GdiOk);
  const QImage image = canvas.image();
  EXPECT_TRUE(pixelIs(image, 2, 2, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 5, 5, kBlueArgb));
  EXPECT_TRUE(pixelIs(image, 6, 6, kWhite));
  EXPECT_TRUE(pixelIs(image, 18, 20, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 22, 20, kBlueArgb));
  EXPECT_TRUE(pixelIs(image, 41, 41, kBlueArgb));  // only the blue half was taken
  // Handle 0 stands for no image.
  EXPECT_EQ(canvas.graphics.DrawImageI(0, 0, 0), GdiInvalidParameter);
}

TEST(GraphicsShapes, ImageAttributesKeyOutAColourRange) {
  Canvas canvas(10, 10);
  cBitmap picture;
  QImage source(2, 1, QImage::Format_ARGB32);
  source.setPixel(0, 0, 0xFFFE0101u);
  source.setPixel(1, 0, kBlueArgb);
  ASSERT_EQ(picture.CreateFromHBitmap(source), GdiOk);
  ImageAttributes attributes;
  // The bounds are compared channel by channel: FE lies within F0 to FF and both 01 values within
  // 00 to 05, so the first pixel is left out and the white canvas shows. Blue fails on its red and
  // blue channels and is drawn.
  attributes.colourKey = ImageAttributes::ColourKey{static_cast<qint32>(0xFFF00000u),
                                                    static_cast<qint32>(0xFFFF0505u)};
  canvas.graphics.SetInterpolationMode(5);
  EXPECT_EQ(canvas.graphics.DrawImageRectRectIAttr(picture.handle(), 0, 0, 2, 1, 0, 0, 2, 1,
                                                   attributes),
            GdiOk);
  const QImage image = canvas.image();
  EXPECT_TRUE(pixelIs(image, 0, 0, kWhite, 0));
  EXPECT_TRUE(pixelIs(image, 1, 0, kBlueArgb, 0));
}

TEST(GraphicsShapes, CachedImageAndTexturePolygon) {
  Canvas canvas(40, 40);
  cBitmap tile;
  QImage source(2, 2, QImage::Format_ARGB32);
  source.fill(kRedArgb);
  // One odd pixel in the tile makes its position visible: green appears where both offsets into
  // the tile are odd.
  source.setPixel(1, 1, kGreenArgb);
  ASSERT_EQ(tile.CreateFromHBitmap(source), GdiOk);

  EXPECT_EQ(canvas.graphics.DrawCachedImage(0, 0), GdiInvalidParameter);  // nothing cached yet
  EXPECT_EQ(canvas.graphics.CacheBitmapforOutput(tile.handle()), GdiOk);
  EXPECT_EQ(canvas.graphics.DrawCachedImage(30, 30), GdiOk);
  const std::vector<PointF> square = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  // The pattern starts at (0, 0) and repeats every two pixels, so (10, 10) meets the red tile
  // pixel (0, 0) and (11, 11) the green one (1, 1).
  EXPECT_EQ(canvas.graphics.DrawTexturePolygon(0, 0, 0, tile.handle(), square, 4), GdiOk);
  const QImage image = canvas.image();
  EXPECT_TRUE(pixelIs(image, 31, 31, kGreenArgb));
  EXPECT_TRUE(pixelIs(image, 10, 10, kRedArgb));  // the tile repeats
  EXPECT_TRUE(pixelIs(image, 11, 11, kGreenArgb));
  EXPECT_TRUE(pixelIs(image, 25, 10, kWhite));
}

}  // namespace
}  // namespace korvian
