#include "common/drawing/graphics.h"

#include "common/drawing/drawn_texts.h"
#include "common/drawing/font.h"
#include "common/drawing/testsupport/canvas.h"
#include "common/drawing/testsupport/gui_test_app.h"
#include "common/drawing/testsupport/pixel_probe.h"
#include "common/drawing/testsupport/test_colours.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace korvian {
namespace {

using namespace drawtest::colours;
using drawtest::Canvas;
using drawtest::pixelIs;

// The rectangle of pixels that are not the background (empty when there are none).
QRect inkBox(const QImage& image, QRgb background = kWhite) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!pixelIs(image, x, y, background, 40)) {
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  return box;
}

// The darkest pixel's colour of the ink.
QRgb darkestInk(const QImage& image) {
  QRgb darkest = kWhite;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < qGray(darkest)) {
        darkest = image.pixel(x, y);
      }
    }
  }
  return darkest;
}

class GraphicsText : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(font.CreateFont(QStringLiteral("Arial"), 14, true), GdiOk); }
  cFont font;
};

TEST(GraphicsTextAngles, GetWinkelMeasuresFromStraightDownClockwise) {
  struct Case {
    float x2, y2;
    float degrees;
  };
  const Case cases[] = {{10, 0, -90}, {0, 10, 0}, {-10, 0, 90}, {0, -10, -180},
                        {10, 10, -45}, {-10, 10, 45}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(cGraphics::GetWinkel(0, 0, c.x2, c.y2), c.degrees) << c.x2 << "," << c.y2;
  }
}

TEST_F(GraphicsText, DrawStringTakesLargeValuesAsArgb) {
  Canvas translucent(120, 40);
  ASSERT_EQ(translucent.graphics.DrawString(QStringLiteral("HHHH"), 0x44000000, font, 0, 0, 4, 4),
            GdiOk);
  const QRgb faint = darkestInk(translucent.image());
  EXPECT_NEAR(qGray(faint), 255 - 0x44, 12);  // translucent black over white

  Canvas opaque(120, 40, 0xFF000000u);
  ASSERT_EQ(opaque.graphics.DrawString(QStringLiteral("HHHH"), 0xFFFFFF, font, 0, 0, 4, 4), GdiOk);
  EXPECT_FALSE(inkBox(opaque.image(), 0xFF000000u).isEmpty());
  EXPECT_TRUE(pixelIs(opaque.image(), 7, 16, kWhite, 20));  // the first H's stem, opaque white

  Canvas canvas(10, 10);
  EXPECT_EQ(canvas.graphics.DrawString(QString(), 0, font), 0);
}

TEST_F(GraphicsText, PointAnchorsPlaceTheTextAroundThePoint) {
  struct Case {
    qint32 center;
    qint32 heightCenter;
  };
  // Near starts at the point; centred straddles it; far (right aligned) keeps the left edge at
  // the point for a point layout, because the layout shrinks to the measured text.
  Canvas near(200, 100);
  near.graphics.DrawString(QStringLiteral("Mitte"), 0, font, 0, 0, 100, 50);
  const QRect nearBox = inkBox(near.image());
  EXPECT_NEAR(nearBox.left(), 100, 3);
  EXPECT_GE(nearBox.top(), 50);

  Canvas centred(200, 100);
  centred.graphics.DrawString(QStringLiteral("Mitte"), 0, font, 2, 1, 100, 50);
  const QRect centredBox = inkBox(centred.image());
  EXPECT_NEAR(centredBox.center().x(), 100, 3);
  EXPECT_NEAR(centredBox.center().y(), 50, 5);

  Canvas far(200, 100);
  far.graphics.DrawString(QStringLiteral("Mitte"), 0, font, 1, 0, 100, 50);
  EXPECT_NEAR(inkBox(far.image()).left(), 100, 3);
}

TEST_F(GraphicsText, FarAlignmentRightAlignsLinesToTheLongest) {
  Canvas canvas(300, 100);
  canvas.graphics.DrawString(QStringLiteral("a much longer line\nend"), 0, font, 1, 0, 10, 10);
  const QImage image = canvas.image();
  const QRect all = inkBox(image);
  const QRect secondLine = inkBox(image.copy(0, 40, 300, 60));
  EXPECT_NEAR(all.left(), 10, 3);
  EXPECT_NEAR(secondLine.right(), all.right(), 3);
  EXPECT_GT(secondLine.left(), all.left() + 50);
}

TEST_F(GraphicsText, LayoutRectangleWrapsAndCentres) {
  Canvas canvas(200, 200);
  RectF box;
  qint32 characters = 0;
  qint32 lines = 0;
  canvas.graphics.MeasureString(QStringLiteral("one two three four"), font, box, characters,
                                lines, 0, 0, 10, 10, 60, 0);
  EXPECT_GE(lines, 2);
  EXPECT_EQ(characters, 18);
  EXPECT_LE(box.Width, 62);
  EXPECT_FLOAT_EQ(box.Left, 10);

  // A layout too low for more than one line holds only the first line's characters.
  canvas.graphics.MeasureString(QStringLiteral("one two three four"), font, box, characters,
                                lines, 0, 0, 10, 10, 60, 5);
  EXPECT_EQ(lines, 1);
  EXPECT_LT(characters, 18);

  // Measuring numbers its alignments 1 centre, 3 far.
  RectF centred;
  canvas.graphics.MeasureString(QStringLiteral("x"), font, centred, characters, lines, 1, 0, 0,
                                0, 100, 0);
  RectF far;
  canvas.graphics.MeasureString(QStringLiteral("x"), font, far, characters, lines, 3, 0, 0, 0,
                                100, 0);
  EXPECT_NEAR(centred.Left + centred.Width / 2, 50, 1);
  EXPECT_NEAR(far.Left + far.Width, 100, 1);
}

TEST_F(GraphicsText, TextBoxBottomSitsOnTheGivenTop) {
  Canvas canvas(200, 200);
  const qint32 height = canvas.graphics.DrawTextBox(QStringLiteral("Hg"), 0xFFFFFF, 0x0000FF,
                                                    font, true, 20, 100);
  EXPECT_GT(height, 10);
  const QRect box = inkBox(canvas.image());
  // The red back box ends one pixel above the top given, moved up by its own height.
  EXPECT_NEAR(box.bottom(), 98, 2);
  EXPECT_NEAR(box.top(), 99 - height, 2);
  EXPECT_TRUE(pixelIs(canvas.image(), 20, 100 - height / 2, 0xFFFF0000u));

  Canvas topDown(200, 200);
  const qint32 top = topDown.graphics.DrawTextBox(QStringLiteral("Hg"), 0, 0, font, false, 20, 0,
                                                  0, 50, true);
  EXPECT_EQ(top, 0);  // lHeight given, lTop 0: the box's top
  EXPECT_GE(inkBox(topDown.image()).top(), 0);
}

TEST_F(GraphicsText, StringAngleReadsTheSameBothWaysAlongTheSegment) {
  Canvas forward(200, 200);
  forward.graphics.DrawStringAngle(QStringLiteral("Hauptstr"), 0, font, 0, 0, 0, 40, 160, 160, 60);
  Canvas backward(200, 200);
  backward.graphics.DrawStringAngle(QStringLiteral("Hauptstr"), 0, font, 0, 0, 0, 160, 60, 40, 160);
  EXPECT_EQ(forward.image(), backward.image());
  const QRect box = inkBox(forward.image());
  EXPECT_FALSE(box.isEmpty());
  EXPECT_NEAR(box.left(), 40, 6);   // starts at the left end
  EXPECT_GT(box.height(), 40);      // and climbs with the segment
}

// Whether every pixel of ink lies in the area, grown by `slack` pixels (antialiasing).
bool inkInside(const QImage& image, const QPolygonF& area, qreal slack) {
  QPainterPath grown;
  grown.addPolygon(area);
  QPainterPathStroker rand;
  rand.setWidth(2 * slack);
  grown = grown.united(rand.createStroke(grown));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!pixelIs(image, x, y, kWhite, 40) && !grown.contains(QPointF(x + 0.5, y + 0.5))) return false;
    }
  }
  return true;
}

TEST_F(GraphicsText, AreasHoldWhatTheTextCallsDraw) {
  struct Segment {
    float x1, y1, x2, y2, top;
  };
  for (const Segment& s : {Segment{40, 160, 160, 60, 0}, Segment{160, 60, 40, 160, -12},
                           Segment{100, 20, 100, 180, 6}, Segment{20, 100, 60, 100, -20}}) {
    SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2);
    for (qint32 center : {0, 2}) {
      Canvas canvas(200, 200);
      canvas.graphics.DrawStringAngle(QStringLiteral("Hauptstrasse"), 0, font, center, 14, s.top, s.x1, s.y1,
                                      s.x2, s.y2);
      const QPolygonF area = canvas.graphics.StringAngleArea(QStringLiteral("Hauptstrasse"), font, center, 14,
                                                             s.top, s.x1, s.y1, s.x2, s.y2);
      ASSERT_FALSE(area.isEmpty());
      EXPECT_TRUE(inkInside(canvas.image(), area, 1.5));
      // Not much larger than the text: its box's area is the text's length by its height.
      const QRect ink = inkBox(canvas.image());
      EXPECT_LT(area.boundingRect().width(), ink.width() + 24);
    }
  }
  Canvas box(200, 200);
  box.graphics.DrawTextBox(QStringLiteral("28"), 0, 0xFFFF, font, true, 80, 100, 0, 0, false, false, true, false);
  const QRectF shield = box.graphics.TextBoxArea(QStringLiteral("28"), font, true, 80, 100, 0, 0, false, false);
  EXPECT_TRUE(inkInside(box.image(), QPolygonF(shield), 0.5));
  EXPECT_NEAR(shield.bottom(), 100, 2);  // the box ends at the top given
  Canvas centred(200, 200);
  centred.graphics.DrawTextBox(QStringLiteral("Vaduz"), 0, 0xFFFF, font, false, 100, 50, 0, 0, true, false, false,
                               true);
  const QRectF name = centred.graphics.TextBoxArea(QStringLiteral("Vaduz"), font, false, 100, 50, 0, 0, true, true);
  EXPECT_TRUE(inkInside(centred.image(), QPolygonF(name), 0.5));
  EXPECT_NEAR(name.center().x(), 100, 2);
  EXPECT_TRUE(centred.graphics.StringAngleArea(QString(), font, 2, 0, 0, 0, 0, 10, 10).isEmpty());
}

TEST(GraphicsTextOutput, RotatedTextTurnsCounterclockwiseAboutItsCorner) {
  QImage image(200, 200, QImage::Format_ARGB32);
  image.fill(kWhite);
  QPainter painter(&image);
  cGraphics graphics;
  graphics.TextOutput(100, 100, 90, 20, 1, QStringLiteral("Nord"), QStringLiteral("Tahoma"),
                      &painter);
  painter.end();
  const QRect box = inkBox(image);
  ASSERT_FALSE(box.isEmpty());
  EXPECT_GT(box.height(), box.width());  // standing upright
  EXPECT_LE(box.bottom(), 101);          // written upwards from the point
  EXPECT_GE(box.left(), 99);             // the text's top faces left, its foot lies right of x
}

// How many pixels have each grey level.
std::map<int, int> greyLevels(const QImage& image) {
  std::map<int, int> levels;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      ++levels[qGray(image.pixel(x, y))];
    }
  }
  return levels;
}

// A label of 14-point text at (left, top), 30 pixels high.
LabelLook labelAt(const char* caption, float left, float top, float width) {
  LabelLook label;
  label.caption = QString::fromLatin1(caption);
  label.left = left;
  label.top = top;
  label.width = width;
  label.height = 30;
  label.fontSize = 14;
  return label;
}

TEST_F(GraphicsText, LabelWithTag5DrawsTwoShadowsAndTheCaption) {
  LabelLook label = labelAt("IIII", 40, 20, 60);
  label.foreColor = 0xFFFFFF;

  // White caption on white, drawn without smoothing: only the shadows show.
  Canvas plain(120, 80);
  plain.graphics.SetTextRenderingHint(2);
  ASSERT_EQ(plain.graphics.DrawLabel(label, font), GdiOk);
  EXPECT_EQ(greyLevels(plain.image()).size(), 1u);

  label.tag = QStringLiteral("5");
  Canvas shadowed(120, 80);
  shadowed.graphics.SetTextRenderingHint(2);
  ASSERT_EQ(shadowed.graphics.DrawLabel(label, font), GdiOk);
  // Where the shadows overlap: &H22 black over &H44 black (162); the faint one's outer edge
  // (221); the white caption over both.
  const std::map<int, int> levels = greyLevels(shadowed.image());
  for (const int level : {162, 221, 255}) {
    bool found = false;
    for (int near = level - 2; near <= level + 2; ++near) {
      found = found || levels.contains(near);
    }
    EXPECT_TRUE(found) << "grey " << level;
  }
}

TEST_F(GraphicsText, OpaqueLabelFillsItsBackground) {
  LabelLook label = labelAt("Tempo", 10, 10, 100);
  label.wordWrap = true;
  label.backStyle = 1;
  label.backColor = 0x00FF00;
  Canvas canvas(160, 80);
  ASSERT_EQ(canvas.graphics.DrawLabel(label, font), GdiOk);
  EXPECT_TRUE(pixelIs(canvas.image(), 100, 36, kGreenArgb));
  EXPECT_TRUE(pixelIs(canvas.image(), 100, 45, kWhite));
}

// A watch reads the lines as they were drawn: each line of a text, a text box's line, a label turned
// along its segment, with their places on the picture; drawings outside its life are not noted.
TEST_F(GraphicsText, AWatchNotesEachLineDrawnWithItsPlaceAndTurn) {
  Canvas canvas(200, 200);
  canvas.graphics.DrawString(QStringLiteral("vorher"), 0, font, 0, 0, 10, 10);
  std::vector<DrawnText> drawn;
  {
    const DrawnTextWatch watch;
    canvas.graphics.DrawString(QStringLiteral("oben\nunten"), 0, font, 0, 0, 10, 10, 150, 0);
    canvas.graphics.DrawTextBox(QStringLiteral("Kopf"), 0xFFFFFF, 0, font, true, 0, 150, 200, 0, true, false, false,
                                true);
    canvas.graphics.DrawStringAngle(QStringLiteral("Weg"), 0, font, 0, 0, 0, 100, 20, 100, 180);
    drawn = watch.texts();
  }
  canvas.graphics.DrawString(QStringLiteral("nachher"), 0, font, 0, 0, 10, 10);
  QStringList texts;
  for (const DrawnText& d : drawn) texts << d.text;
  ASSERT_EQ(texts.size(), 4) << texts.join(u'|').toStdString();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("oben"), QStringLiteral("unten"), QStringLiteral("Kopf"),
                                 QStringLiteral("Weg")}));
  for (const DrawnText& d : drawn) EXPECT_EQ(d.device, QSize(200, 200)) << d.text.toStdString();
  EXPECT_GT(drawn[1].baseline.y(), drawn[0].baseline.y());  // the second line below the first
  EXPECT_NEAR(drawn[2].baseline.y(), 165, 8);               // in its box from 150 down
  EXPECT_EQ(drawn[2].angle, 0);
  EXPECT_NEAR(std::abs(drawn[3].angle), 90, 0.5);           // along the upright segment
  EXPECT_NEAR(drawn[3].baseline.x(), 100, 20);
}

}  // namespace
}  // namespace korvian
