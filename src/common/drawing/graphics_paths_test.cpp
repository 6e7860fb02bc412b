/*
 * Checks the named paths of cGraphics through their public calls: building them from lines, raw
 * points or text, reading them back, hit tests and drawing. Each test makes its own cGraphics or
 * Canvas, so path names do not carry over from one to the next. Structure is checked by reading
 * back points and types, from which figuresOf counts the figures, and drawing by probing single
 * pixels of the canvas image. PathAddLines creates a missing path itself, so many tests do without
 * PathCreate.
 */
#include "common/drawing/graphics.h"

#include "common/drawing/font.h"
#include "common/drawing/hatch_styles.h"
#include "common/drawing/testsupport/canvas.h"
#include "common/drawing/testsupport/gui_test_app.h"
#include "common/drawing/testsupport/pixel_probe.h"
#include "common/drawing/testsupport/test_colours.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvian {
namespace {

using namespace drawtest::colours;
using drawtest::Canvas;
using drawtest::pixelIs;

// Number of figures: points of type start.
int figuresOf(cGraphics& graphics, const QString& name) {
  std::vector<PointF> points;
  std::vector<quint8> types;
  const qint32 count = graphics.PathGetData(name, points, types);
  int figures = 0;
  // The loop stops at the returned count because the arrays hold a spare element of type 0, which
  // would count as one more figure. The mask drops flags such as the closing one.
  for (qint32 i = 0; i < count; ++i) {
    figures += (types[static_cast<size_t>(i)] & PathPointTypeMask) == PathPointTypeStart;
  }
  return figures;
}

TEST(NamedPaths, LinesContinueAFigureOnlyFromItsLastPoint) {
  cGraphics graphics;
  const std::vector<PointF> first = {{0, 0}, {10, 0}};
  const std::vector<PointF> joined = {{10, 0}, {10, 10}};
  const std::vector<PointF> apart = {{20, 20}, {30, 20}};
  graphics.PathAddLines(QStringLiteral("route"), first, 2);
  graphics.PathAddLines(QStringLiteral("route"), joined, 2);
  EXPECT_EQ(figuresOf(graphics, QStringLiteral("route")), 1);
  std::vector<PointF> unused;
  // The highest index is 2, so the path holds three points: the shared (10, 0) is stored once.
  EXPECT_EQ(graphics.PathGetcPath(QStringLiteral("route"), unused, -1), 2);
  graphics.PathAddLines(QStringLiteral("route"), apart, 2);
  EXPECT_EQ(figuresOf(graphics, QStringLiteral("route")), 2);
}

TEST(NamedPaths, NamesIgnoreCaseAndClearWorksByNameOrAll) {
  cGraphics graphics;
  graphics.PathCreate(QStringLiteral("road"));
  EXPECT_TRUE(graphics.PathExist(QStringLiteral("ROAD")));
  EXPECT_FALSE(graphics.PathExist(QStringLiteral("rail")));
  const std::vector<PointF> line = {{0, 0}, {10, 0}};
  graphics.PathAddLines(QStringLiteral("road"), line, 2);
  // A name in use is refused with a status and keeps its path.
  EXPECT_EQ(graphics.PathCreate(QStringLiteral("Road")), GdiInvalidParameter);
  const std::vector<quint8> start = {PathPointTypeStart};
  // Count 1 takes only the first point of line, to match the single type.
  EXPECT_EQ(graphics.PathCreate2(QStringLiteral("ROAD"), line, start, 1), GdiInvalidParameter);
  EXPECT_EQ(figuresOf(graphics, QStringLiteral("road")), 1);
  std::vector<PointF> kept;
  // A Count other than -1 fills the array. The two points of the first line are still there, so
  // the highest index is 1.
  EXPECT_EQ(graphics.PathGetcPath(QStringLiteral("road"), kept, 0), 1);

  graphics.PathCreate(QStringLiteral("rail"));
  graphics.PathClear(QStringLiteral("RAIL"));
  EXPECT_FALSE(graphics.PathExist(QStringLiteral("rail")));
  // An unknown name must not clear the whole table; only an empty one does that.
  graphics.PathClear(QStringLiteral("missing"));
  EXPECT_TRUE(graphics.PathExist(QStringLiteral("road")));
  graphics.PathClear();
  EXPECT_FALSE(graphics.PathExist(QStringLiteral("road")));
  graphics.PathClear();  // an empty table stays empty
}

TEST(NamedPaths, MissingNamesDoNothingOrReportAStatus) {
  Canvas canvas(20, 20);
  // The array starts with one element, so a call that wrongly empties or fills it shows below.
  std::vector<PointF> points = {{1, 1}};
  std::vector<quint8> types;
  EXPECT_EQ(canvas.graphics.PathDraw(QStringLiteral("none"), kRed, kRed, 2), 0);
  EXPECT_EQ(canvas.graphics.PathDrawMuster(QStringLiteral("none"), kRed, kRed, 2, 0, 0, false), 0);
  EXPECT_FALSE(canvas.graphics.PathPtAtPath(QStringLiteral("none"), 1, 1, 0));
  EXPECT_EQ(canvas.graphics.PathGetcPath(QStringLiteral("none"), points, 0), 0);
  EXPECT_EQ(canvas.graphics.PathGetData(QStringLiteral("none"), points, types), 0);
  EXPECT_EQ(points.size(), 1u);  // untouched
  // Drawing, hit tests and reading return 0 or false for a missing path without passing a status
  // on, so nothing is logged.
  EXPECT_TRUE(canvas.log.errors.empty());

  // Adding to or from a missing path is a status, never an exception out of a drawing call.
  canvas.graphics.PathCreate(QStringLiteral("some"));
  EXPECT_EQ(canvas.graphics.PathAddPath(QStringLiteral("none"), QStringLiteral("some"), 0), GdiInvalidParameter);
  EXPECT_EQ(canvas.graphics.PathAddPath(QStringLiteral("some"), QStringLiteral("none"), 0), GdiInvalidParameter);
  // PathAddPath does not create its target, unlike PathAddLines.
  EXPECT_FALSE(canvas.graphics.PathExist(QStringLiteral("none")));
  // One error for each of the two refused calls; the successful PathCreate adds none.
  EXPECT_EQ(canvas.log.errors.size(), 2u);
}

TEST(NamedPaths, GetcPathAndGetDataReturnPointsAndTypes) {
  cGraphics graphics;
  const std::vector<PointF> square = {{0, 0}, {10, 0}, {10, 10}};
  graphics.PathAddLines(QStringLiteral("p"), square, 3, true);
  std::vector<PointF> points = {{7, 7}};
  EXPECT_EQ(graphics.PathGetcPath(QStringLiteral("p"), points, -1), 2);
  EXPECT_EQ(points.size(), 1u);  // Count -1 leaves the array alone
  EXPECT_EQ(graphics.PathGetcPath(QStringLiteral("p"), points, 0), 2);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_FLOAT_EQ(points[2].Y, 10);

  std::vector<quint8> types;
  EXPECT_EQ(graphics.PathGetData(QStringLiteral("p"), points, types), 3);
  ASSERT_EQ(types.size(), 4u);  // one spare element
  EXPECT_EQ(types[0], PathPointTypeStart);
  EXPECT_EQ(types[1], PathPointTypeLine);
  // Closing the figure sets a flag on the last point instead of adding a point, so the count stays
  // 3.
  EXPECT_EQ(types[2], PathPointTypeLine | PathPointTypeCloseSubpath);
}

TEST(NamedPaths, CreateFromPointsAndTypesChecksTheTypes) {
  cGraphics graphics;
  const std::vector<PointF> points = {{0, 0}, {10, 0}, {20, 10}, {30, 0}};
  // One start point and three Bezier points make a single curve.
  const std::vector<quint8> curve = {PathPointTypeStart, PathPointTypeBezier, PathPointTypeBezier,
                                     PathPointTypeBezier};
  EXPECT_EQ(graphics.PathCreate2(QStringLiteral("c"), points, curve, 4), GdiOk);
  EXPECT_TRUE(graphics.PathExist(QStringLiteral("c")));

  // A curve takes its Bezier points in threes; here the third one is a line point.
  const std::vector<quint8> brokenCurve = {PathPointTypeStart, PathPointTypeBezier,
                                           PathPointTypeBezier, PathPointTypeLine};
  EXPECT_EQ(graphics.PathCreate2(QStringLiteral("d"), points, brokenCurve, 4),
            GdiInvalidParameter);
  // The first point of a path has to be a start point.
  const std::vector<quint8> noStart = {PathPointTypeLine, PathPointTypeLine};
  EXPECT_EQ(graphics.PathCreate2(QStringLiteral("d"), points, noStart, 2), GdiInvalidParameter);
  // Count 9 exceeds the four elements given, so PathCreate2 refuses before it builds a path.
  EXPECT_EQ(graphics.PathCreate2(QStringLiteral("d"), points, curve, 9), GdiInvalidParameter);
  // Refused data leaves no entry, so "d" stayed free and each refusal above came from the data,
  // not from a used name.
  EXPECT_FALSE(graphics.PathExist(QStringLiteral("d")));
}

TEST(NamedPaths, AddPathJoinsWhenAsked) {
  cGraphics graphics;
  const std::vector<PointF> a = {{0, 0}, {10, 0}};
  // These points begin away from the end of the others at (10, 0), so only a connecting line can
  // make one figure of both.
  const std::vector<PointF> b = {{20, 0}, {30, 0}};
  graphics.PathAddLines(QStringLiteral("a"), a, 2);
  graphics.PathAddLines(QStringLiteral("b"), b, 2);
  // A second path with the same points is needed because the first PathAddPath changes "a".
  graphics.PathAddLines(QStringLiteral("c"), a, 2);
  graphics.PathAddPath(QStringLiteral("a"), QStringLiteral("b"), 1);
  graphics.PathAddPath(QStringLiteral("c"), QStringLiteral("b"), 0);
  EXPECT_EQ(figuresOf(graphics, QStringLiteral("a")), 1);
  EXPECT_EQ(figuresOf(graphics, QStringLiteral("c")), 2);
}

TEST(NamedPaths, HitTestOnTheOutlineOrInsideUnderTheTransform) {
  Canvas canvas(100, 100);
  const std::vector<PointF> route = {{10, 10}, {60, 10}, {60, 60}, {10, 60}};
  canvas.graphics.PathAddLines(QStringLiteral("1"), route, 4, true);
  // The top edge is at y = 10 and a width of 6 covers 7 to 13, so 12 is a hit and 16 is not.
  EXPECT_TRUE(canvas.graphics.PathPtAtPath(QStringLiteral("1"), 35, 12, 6));
  EXPECT_FALSE(canvas.graphics.PathPtAtPath(QStringLiteral("1"), 35, 16, 6));
  // The centre of the square is inside the path but far from its outline, so it is hit only with
  // width 0.
  EXPECT_FALSE(canvas.graphics.PathPtAtPath(QStringLiteral("1"), 35, 35, 6));
  EXPECT_TRUE(canvas.graphics.PathPtAtPath(QStringLiteral("1"), 35, 35, 0));
  EXPECT_FALSE(canvas.graphics.PathPtAtPath(QStringLiteral("1"), 70, 35, 0));

  // The right edge moves from 60 to 80, and a width of 4 covers 78 to 82. So 79 is a hit, while
  // 59, near the old edge, is not, although it lies inside the moved square.
  canvas.graphics.TranslateTransform(20, 0);
  EXPECT_TRUE(canvas.graphics.PathPtAtPath(QStringLiteral("1"), 79, 35, 4));
  EXPECT_FALSE(canvas.graphics.PathPtAtPath(QStringLiteral("1"), 59, 35, 4));
}

TEST(NamedPaths, DrawOutlinesFillsOrBoth) {
  const std::vector<PointF> square = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
  struct Case {
    quint8 fillOut;
    QRgb onOuterHalf;  // outside the square, inside the 10-pixel outline
    QRgb onInnerHalf;  // inside the square, inside the outline
    QRgb centre;
  };
  const Case cases[] = {
      {0, kRedArgb, kRedArgb, kWhite},
      {1, kRedArgb, kBlueArgb, kBlueArgb},  // the fill goes over the inner half of the outline
      {2, kWhite, kBlueArgb, kBlueArgb},
  };
  for (const Case& c : cases) {
    // A new canvas for each case keeps the pixels of the last one from showing through where
    // nothing is drawn.
    Canvas canvas(100, 100);
    canvas.graphics.PathAddLines(QStringLiteral("area"), square, 4, true);
    EXPECT_EQ(canvas.graphics.PathDraw(QStringLiteral("area"), kRed, kBlue, 10, c.fillOut), GdiOk);
    const QImage image = canvas.image();
    // The top edge is at y = 20, so the outline covers 15 to 25: row 17 is in its outer half and
    // row 22 in its inner half.
    EXPECT_TRUE(pixelIs(image, 50, 17, c.onOuterHalf)) << int(c.fillOut);
    EXPECT_TRUE(pixelIs(image, 50, 22, c.onInnerHalf)) << int(c.fillOut);
    EXPECT_TRUE(pixelIs(image, 50, 50, c.centre)) << int(c.fillOut);
  }
}

TEST(NamedPaths, DrawMusterStrokesWithTheHatch) {
  Canvas canvas(60, 60);
  const std::vector<PointF> line = {{0, 30}, {60, 30}};
  canvas.graphics.PathAddLines(QStringLiteral("track"), line, 2);
  EXPECT_EQ(canvas.graphics.PathDrawMuster(QStringLiteral("track"), kRed, kBlue, 16,
                                           HatchStyleHorizontal, 0, false),
            GdiOk);
  const QImage image = canvas.image();
  // The stroke is 16 wide around y = 30, so it begins at row 22. Rows 24 and 25 show the line and
  // background colours of the hatch, and row 10 is outside the stroke.
  EXPECT_TRUE(pixelIs(image, 10, 24, kRedArgb));
  EXPECT_TRUE(pixelIs(image, 10, 25, kBlueArgb));
  EXPECT_TRUE(pixelIs(image, 10, 10, kWhite));
}

TEST(NamedPaths, AStringLeavesAnOpenFigureOpen) {
  cFont font;
  ASSERT_EQ(font.CreateFont(QStringLiteral("Arial"), 20, true), GdiOk);
  cGraphics graphics;
  const std::vector<PointF> open = {{0, 0}, {50, 0}, {50, 50}};
  graphics.PathAddLines(QStringLiteral("mixed"), open, 3);
  // Center 0 places the text from the point (60, 0), so no box is needed.
  ASSERT_EQ(graphics.PathAddString(QStringLiteral("mixed"), QStringLiteral("H"), font, 0, 0, 60, 0), GdiOk);
  std::vector<PointF> points;
  std::vector<quint8> types;
  // Indexes 0 to 2 are the open lines, and the points of the letter follow from index 3.
  ASSERT_GT(graphics.PathGetData(QStringLiteral("mixed"), points, types), 3);
  EXPECT_EQ(types[2], PathPointTypeLine) << "no segment back to the figure's start";
  EXPECT_EQ(types[3] & PathPointTypeMask, PathPointTypeStart);
}

TEST(NamedPaths, StringOutlinesUseTheSizeAsEmAndCanBeFilled) {
  cFont font;
  ASSERT_EQ(font.CreateFont(QStringLiteral("Arial"), 40, true), GdiOk);
  Canvas canvas(200, 100);
  EXPECT_EQ(canvas.graphics.PathAddString(QStringLiteral("label"), QString(), font), 0);
  // Empty text returns before the path is created.
  EXPECT_FALSE(canvas.graphics.PathExist(QStringLiteral("label")));
  // Center 2 and Heightcenter 1 centre the letter in the box of 200 by 100, that is, around (100,
  // 50).
  EXPECT_EQ(canvas.graphics.PathAddString(QStringLiteral("label"), QStringLiteral("H"), font, 2, 1,
                                          0, 0, 200, 100),
            GdiOk);
  // With FillOut 1 the red fill is painted after the white outline, so the probe in the crossbar
  // finds red.
  EXPECT_EQ(canvas.graphics.PathDraw(QStringLiteral("label"), 0xFFFFFF, kRed, 2, 1), GdiOk);
  // A centred "H" of 40 units: its crossbar at the middle, its stems left and right of it.
  EXPECT_TRUE(canvas.graphics.PathPtAtPath(QStringLiteral("label"), 100, 50, 0));
  // This point is 12 units above the middle, in the gap between the stems; the next is 30 units to
  // the right, beyond the letter.
  EXPECT_FALSE(canvas.graphics.PathPtAtPath(QStringLiteral("label"), 100, 38, 0));
  EXPECT_FALSE(canvas.graphics.PathPtAtPath(QStringLiteral("label"), 130, 50, 0));
  EXPECT_TRUE(pixelIs(canvas.image(), 100, 50, kRedArgb, 40));
}

}  // namespace
}  // namespace korvian
