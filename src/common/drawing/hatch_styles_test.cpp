/*
 * Checks hatch patterns in two ways: by stroking a small canvas with a wide hatch pen and
 * comparing pixels, and by asking for the 8 x 8 tiles directly. The stroked pictures are held
 * against stored images or, for a changed world transform, against the same style drawn without
 * one. In a regeneration run the golden test only writes its pictures and compares nothing.
 */
#include "common/drawing/hatch_styles.h"

#include "common/drawing/graphics.h"
#include "common/drawing/testsupport/canvas.h"
#include "common/drawing/testsupport/gui_test_app.h"
#include "common/drawing/testsupport/test_colours.h"

#include <QDir>
#include <QImageReader>

#include <gtest/gtest.h>

#include <vector>

// Golden images: testdata/hatch_NN.png, one per hatch style, each 16 x 16 pixels of the
// style drawn in red on blue. After a deliberate change of a pattern, regenerate them with
//   KORVIAN_REGENERATE_HATCH_GOLDEN=1 ./hatch_styles_test
// from the build folder, look at the new pictures and check them in.

namespace korvian {
namespace {

using namespace drawtest::colours;
// Twice the tile's side of 8, so a picture shows the pattern repeating in both directions.
constexpr int kSide = 16;

// The whole canvas covered by one wide hatch pen, optionally under a moved and scaled world.
QImage drawnHatch(qint32 style, bool transformed) {
  drawtest::Canvas canvas(kSide, kSide);
  const std::vector<PointF> line = {{0, kSide / 2.0f}, {kSide, kSide / 2.0f}};
  if (transformed) {
    // Halving and then shifting by (3, 5) takes (-6, 6) to (0, 8) and (32, 6) to (19, 8), the
    // height of the plain line. The pen is 64 wide, 32 after scaling, so the stroke still covers
    // the whole canvas.
    canvas.graphics.TranslateTransform(3, 5);
    canvas.graphics.ScaleTransform(0.5f, 0.5f);
    const std::vector<PointF> scaled = {{-6, 6}, {2 * kSide, 6}};
    canvas.graphics.DrawMusterLines(kRed, kBlue, 4 * kSide, style, scaled, 2);
  } else {
    canvas.graphics.DrawMusterLines(kRed, kBlue, kSide, style, line, 2);
  }
  return canvas.image();
}

QString goldenPath(qint32 style) {
  // The number is padded to two digits: style 7 gives hatch_07.png.
  return QDir(QStringLiteral(KORVIAN_DRAWING_TESTDATA_DIR))
      .filePath(QStringLiteral("hatch_%1.png").arg(style, 2, 10, QLatin1Char('0')));
}

TEST(HatchStyles, EveryStyleMatchesItsGoldenImage) {
  const bool regenerate = qEnvironmentVariableIsSet("KORVIAN_REGENERATE_HATCH_GOLDEN");
  for (qint32 style = 0; style < kHatchStyleCount; ++style) {
    const QImage drawn = drawnHatch(style, false);
    if (regenerate) {
      ASSERT_TRUE(drawn.save(goldenPath(style))) << goldenPath(style).toStdString();
      continue;
    }
    // An unreadable file gives a null image, which stays null through the conversion and is caught
    // by the next check.
    const QImage golden = QImageReader(goldenPath(style)).read().convertToFormat(drawn.format());
    ASSERT_FALSE(golden.isNull()) << "missing " << goldenPath(style).toStdString();
    // The loops below read the golden image at the drawn one's coordinates, so the sizes must
    // agree first.
    ASSERT_EQ(golden.size(), drawn.size()) << style;
    int differing = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        differing += golden.pixel(x, y) != drawn.pixel(x, y);
      }
    }
    EXPECT_EQ(differing, 0) << "style " << style;
  }
}

TEST(HatchStyles, PatternStaysOnTheDeviceGridUnderTransforms) {
  for (const qint32 style : {HatchStyleHorizontal, HatchStyle40Percent, HatchStyle70Percent,
                             HatchStyle90Percent, HatchStyleSolidDiamond}) {
    EXPECT_EQ(drawnHatch(style, true), drawnHatch(style, false)) << "style " << style;
  }
}

TEST(HatchStyles, PercentStylesCoverTheirShare) {
  struct Case {
    qint32 style;
    int percent;
  };
  const Case cases[] = {{HatchStyle05Percent, 5},  {HatchStyle10Percent, 10},
                        {HatchStyle20Percent, 20}, {HatchStyle25Percent, 25},
                        {HatchStyle30Percent, 30}, {HatchStyle40Percent, 40},
                        {HatchStyle50Percent, 50}, {HatchStyle60Percent, 60},
                        {HatchStyle70Percent, 70}, {HatchStyle75Percent, 75},
                        {HatchStyle80Percent, 80}, {HatchStyle90Percent, 90}};
  int previous = 0;
  for (const Case& c : cases) {
    const auto tile = hatchTile(c.style, Qt::black, Qt::white);
    ASSERT_TRUE(tile);
    int set = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        set += tile->pixel(x, y) == QColor(Qt::black).rgba();
      }
    }
    // One pixel is about 1.6 percent of the tile, so shares are seldom exact: 3 pixels of 64 give
    // 4.7 for the 5 percent style. The tolerance would let neighbours such as 70 and 75 swap,
    // hence the check for strict growth, which needs the cases in rising order.
    EXPECT_NEAR(set * 100.0 / 64, c.percent, 7.0) << "style " << c.style;
    EXPECT_GT(set, previous) << "style " << c.style;
    previous = set;
  }
}

TEST(HatchStyles, UnknownStylesAreRefused) {
  // The values just outside both ends of the range, then the last valid style.
  EXPECT_FALSE(hatchTile(-1, Qt::black, Qt::white));
  EXPECT_FALSE(hatchTile(kHatchStyleCount, Qt::black, Qt::white));
  EXPECT_TRUE(hatchTile(HatchStyleSolidDiamond, Qt::black, Qt::white));
}

}  // namespace
}  // namespace korvian
