/*
 * Checks the state a graphics object keeps around its drawing: transforms, clip, saved states,
 * quality presets and the surface it is bound to. State cannot be seen directly, so most checks
 * set it, draw a simple box or line and probe where the colour landed. The surface tests follow
 * ownership: a borrowed painter must come back as it was, and an image must be free for other work
 * once the graphics has moved on to another surface.
 */
#include "common/drawing/graphics.h"

#include "common/drawing/testsupport/canvas.h"
#include "common/drawing/testsupport/gui_test_app.h"
#include "common/drawing/testsupport/pixel_probe.h"
#include "common/drawing/testsupport/test_colours.h"

#include <QSet>

#include <gtest/gtest.h>

#include <vector>

namespace korvian {
namespace {

using namespace drawtest::colours;
using drawtest::Canvas;
using drawtest::pixelIs;

TEST(GraphicsTransforms, PrependAndAppendCombineInOppositeOrder) {
  // A small box around (10, 0), moved by 50 to the right and turned by 90 degrees.
  Canvas prepended(100, 100);
  prepended.graphics.TranslateTransform(50, 0);
  prepended.graphics.RotateTransform(90);  // turns first, then moves
  prepended.graphics.DrawBox(kRed, 8, -2, 4, 4);
  EXPECT_TRUE(pixelIs(prepended.image(), 50, 10, kRedArgb));

  Canvas appended(100, 100);
  appended.graphics.TranslateTransform(50, 0);
  appended.graphics.RotateTransform(90, MatrixOrderAppend);  // moves first, then turns
  appended.graphics.DrawBox(kRed, 8, -2, 4, 4);
  const QImage image = appended.image();
  // Turned about the canvas origin, the box spans x -2 to 2 and y 58 to 62. Half of it is cut off
  // at the left edge, so column 0 is probed.
  EXPECT_TRUE(pixelIs(image, 0, 60, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 50, 10, kWhite));
}

TEST(GraphicsTransforms, ScaleAndReset) {
  Canvas canvas(100, 100);
  canvas.graphics.ScaleTransform(2, 3);
  canvas.graphics.DrawBox(kRed, 10, 10, 5, 5);  // covers 20..30 x 30..45
  canvas.graphics.ResetTransform();
  canvas.graphics.DrawBox(0xFF0000, 0, 0, 5, 5);
  const QImage image = canvas.image();
  EXPECT_TRUE(pixelIs(image, 28, 43, kRedArgb));
  // Unscaled, the box would cover 10 to 15 both ways and colour this point.
  EXPECT_TRUE(pixelIs(image, 12, 12, kWhite));
  EXPECT_TRUE(pixelIs(image, 2, 2, kBlueArgb));
  // 2 is neither the prepend nor the append order, so the turn is refused.
  EXPECT_EQ(canvas.graphics.RotateTransform(10, 2), GdiInvalidParameter);
}

TEST(GraphicsTransforms, ClippingReplacesTheClipRectangle) {
  Canvas canvas(100, 100);
  EXPECT_FALSE(canvas.graphics.SetClipping(60, 0, 40, 100));
  // The two clips do not overlap. Intersecting them would leave nothing to draw on, and uniting
  // them would colour x = 75; red at 25 with white at 75 fits replacement alone.
  EXPECT_FALSE(canvas.graphics.SetClipping(0, 0, 50, 100));
  canvas.graphics.DrawBox(kRed, 0, 0, 100, 100);
  const QImage image = canvas.image();
  EXPECT_TRUE(pixelIs(image, 25, 50, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 49, 50, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 50, 50, kWhite));
  EXPECT_TRUE(pixelIs(image, 75, 50, kWhite));

  cGraphics none;
  // Without a surface the call answers true, its sign of failure.
  EXPECT_TRUE(none.SetClipping(0, 0, 1, 1));
}

TEST(GraphicsTransforms, RestoreGoesBackToASavedStateAndDropsLaterOnes) {
  Canvas canvas(100, 100);
  qint32 outer = 0;
  qint32 inner = 0;
  ASSERT_EQ(canvas.graphics.Save(outer), GdiOk);
  canvas.graphics.TranslateTransform(40, 0);
  ASSERT_EQ(canvas.graphics.Save(inner), GdiOk);
  canvas.graphics.TranslateTransform(0, 40);
  // outer is state 1 and inner state 2. Going back to 1 undoes both saves, so neither move applies
  // to the box that follows, and the depth is then 0, which makes 2 invalid.
  EXPECT_EQ(canvas.graphics.Restore(outer), GdiOk);
  canvas.graphics.DrawBox(kRed, 0, 0, 5, 5);
  EXPECT_TRUE(pixelIs(canvas.image(), 2, 2, kRedArgb));
  EXPECT_EQ(canvas.graphics.Restore(inner), GdiInvalidParameter);  // dropped with outer
}

// Number of different colours in a stretch of a drawn diagonal.
int coloursAlongDiagonal(std::initializer_list<qint32> qualities) {
  Canvas canvas(50, 50);
  // Applied in the given order, so a list of two shows what the second mode leaves standing from
  // the first.
  for (const qint32 quality : qualities) {
    canvas.graphics.SetQuality(quality);
  }
  // The line slopes on purpose: smoothing then has to produce shades between black and white,
  // which a level line on pixel borders would not show.
  canvas.graphics.DrawLineI(0, 2, 0, 10, 50, 40);
  const QImage image = canvas.image();
  QSet<QRgb> colours;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      colours.insert(image.pixel(x, y));
    }
  }
  return static_cast<int>(colours.size());
}

TEST(GraphicsQuality, PresetsSwitchSmoothing) {
  EXPECT_EQ(coloursAlongDiagonal({0}), 2);  // black and white only
  EXPECT_EQ(coloursAlongDiagonal({4}), 2);
  EXPECT_GT(coloursAlongDiagonal({7}), 2);  // smoothed edges
  // Other modes set only the interpolation mode: smoothing stays as it was.
  EXPECT_GT(coloursAlongDiagonal({7, 3}), 2);
  EXPECT_EQ(coloursAlongDiagonal({0, 3}), 2);

  Canvas canvas(50, 50);
  // The refused mode matches no preset, so no later successful call replaces the error before it
  // is read.
  canvas.graphics.SetQuality(10);  // no interpolation mode of that number
  EXPECT_EQ(canvas.graphics.CurErr(), GdiInvalidParameter);
}

TEST(GraphicsSurfaces, DrawsThroughACallersPainterAndRestoresIt) {
  QImage image(20, 20, QImage::Format_ARGB32);
  image.fill(kWhite);
  QPainter painter(&image);
  painter.translate(5, 5);
  {
    // The inner scope makes the destructor run before the painter's transform is checked, without
    // a call to Dispose().
    cGraphics graphics;
    ASSERT_EQ(graphics.CreateFromHdc(&painter), GdiOk);
    EXPECT_NE(graphics.handle(), 0);
    graphics.TranslateTransform(10, 0);
    graphics.DrawBox(kRed, 0, 0, 2, 2);  // the graphics starts without the painter's transform
    // GetDC() answers 0 even when it succeeds; the painter is fetched through DC() and is gone
    // again after ReleaseDC().
    EXPECT_EQ(graphics.GetDC(), 0);
    EXPECT_EQ(graphics.DC(), &painter);
    graphics.ReleaseDC();
    EXPECT_EQ(graphics.DC(), nullptr);
  }
  EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(5, 5));
  painter.end();
  EXPECT_TRUE(pixelIs(image, 10, 0, kRedArgb));

  cGraphics idle;
  // A painter that was never begun on a device is inactive and cannot be borrowed.
  QPainter inactive;
  EXPECT_EQ(idle.CreateFromHdc(&inactive), GdiInvalidParameter);
}

TEST(GraphicsSurfaces, DrawsOnAPaintDeviceAndRefusesPalettedImages) {
  QImage device(10, 10, QImage::Format_RGB32);
  device.fill(kWhite);
  {
    // Leaving the scope ends the graphics' own painter before the image is read.
    cGraphics graphics;
    ASSERT_EQ(graphics.CreateFromHWND(&device), GdiOk);
    graphics.DrawBox(kRed, 0, 0, 3, 3);
  }
  EXPECT_TRUE(pixelIs(device, 1, 1, kRedArgb));

  cBitmap paletted;
  ASSERT_EQ(paletted.CreateFromScan0(4, 4, 0, PixelFormat8bppIndexed), GdiOk);
  cGraphics graphics;
  EXPECT_EQ(graphics.GetGraphicsContext(paletted.handle()), GdiInvalidParameter);
  // The paletted image is turned away before a painter is made, so no handle is given out.
  EXPECT_EQ(graphics.handle(), 0);
}

TEST(GraphicsSurfaces, ANewSurfaceReleasesTheEarlierOne) {
  Canvas canvas(10, 10);
  cBitmap second;
  ASSERT_EQ(second.CreateFromScan0(10, 10, 0, PixelFormat32bppARGB), GdiOk);
  ASSERT_EQ(canvas.graphics.GetGraphicsContext(second.handle()), GdiOk);
  // Turning the first bitmap works again because taking the second one lowered its count of
  // drawers.
  EXPECT_EQ(canvas.bitmap.RotateFlip(1), GdiOk);  // no longer drawn into

  QImage image(10, 10, QImage::Format_ARGB32);
  QPainter painter(&image);
  painter.translate(3, 3);
  ASSERT_EQ(canvas.graphics.CreateFromHdc(&painter), GdiOk);
  EXPECT_EQ(second.RotateFlip(1), GdiOk);
  // The former save must be undone before the new one is made. Otherwise one restore in Dispose()
  // would not bring the painter back to its move by (3, 3).
  ASSERT_EQ(canvas.graphics.CreateFromHdc(&painter), GdiOk);  // the same painter again
  canvas.graphics.TranslateTransform(1, 1);
  canvas.graphics.Dispose();
  EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(3, 3));
  painter.end();

  ASSERT_EQ(canvas.graphics.GetGraphicsContext(second.handle()), GdiOk);
  canvas.graphics.GetDC();
  // DC() yields the painter that the graphics owns itself, which would be destroyed during its own
  // takeover.
  EXPECT_EQ(canvas.graphics.CreateFromHdc(canvas.graphics.DC()), GdiInvalidParameter);
  // The log holds one entry, from the refused call above, so switching surfaces must not report
  // errors of its own.
  EXPECT_EQ(canvas.log.errors.size(), 1u);
}

}  // namespace
}  // namespace korvian
