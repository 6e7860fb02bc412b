/*
 * Compares the fast round-capped line with Qt's own stroker and checks when the fast form must
 * decline. vergleiche draws the same line both ways on equal white images and counts how far the
 * pixels differ. The first test sets limits on those counts, since the two ways need not agree
 * exactly at the edges; the second expects a refusal and an untouched image.
 */
#include "common/drawing/round_line.h"

#include "common/drawing/testsupport/gui_test_app.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvian {
namespace {

struct Unterschied {
  int groesster = 0;  // the largest channel difference
  int pixel = 0;      // pixels differing by more than 8 in a channel
  int gefaerbt = 0;   // pixels the reference coloured
};

// The line drawn by the stroker with round caps, and by the fast form, on white.
Unterschied vergleiche(const QLineF& linie, const QColor& farbe, qreal breite) {
  QImage referenz(120, 80, QImage::Format_ARGB32_Premultiplied);
  referenz.fill(Qt::white);
  QImage schnell = referenz;
  {
    QPainter p(&referenz);
    p.setRenderHint(QPainter::Antialiasing);
    // Shifts the line off the pixel grid, so the discs' sub-pixel places and the painter's
    // translation are tested too.
    p.translate(0.5, 0.25);
    QPainterPath pfad(linie.p1());
    pfad.lineTo(linie.p2());
    p.strokePath(pfad, QPen(farbe, breite, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
  }
  {
    QPainter p(&schnell);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0.5, 0.25);
    // A refusal would leave this image white, so it is reported here and not only as a difference.
    EXPECT_TRUE(drawRoundCappedLine(p, linie, farbe, breite));
  }
  Unterschied u;
  for (int y = 0; y < referenz.height(); ++y) {
    for (int x = 0; x < referenz.width(); ++x) {
      const QColor a = referenz.pixelColor(x, y);
      const QColor b = schnell.pixelColor(x, y);
      const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
      u.groesster = std::max(u.groesster, d);
      if (d > 8) ++u.pixel;
      // Counted on the reference alone, so a faulty fast form cannot raise its own limit.
      if (a != Qt::white) ++u.gefaerbt;
    }
  }
  return u;
}

TEST(RoundCappedLine, LooksLikeTheStrokersRoundCaps) {
  struct Fall {
    QLineF linie;
    qreal breite;
  };
  // Covers slanted, level and upright lines, fractional places and widths, a one-pixel line, and
  // one drawn from right to left.
  for (const Fall& f : {Fall{{10, 10, 100, 60}, 6}, Fall{{10, 40, 110, 40}, 10}, Fall{{20.3, 15.7, 60.6, 70.1}, 3.5},
                        Fall{{50, 10, 50, 70}, 1}, Fall{{100, 70, 15, 12}, 7.25}}) {
    const Unterschied u = vergleiche(f.linie, QColor(0, 0, 255), f.breite);
    // Makes sure the reference holds a line at all; two blank images would agree perfectly.
    EXPECT_GT(u.gefaerbt, 50);
    // Only edge pixels where the discs meet the line may differ, and not by much.
    EXPECT_LE(u.pixel, u.gefaerbt / 20 + 4) << f.breite;
    EXPECT_LE(u.groesster, 100) << f.breite;
  }
}

TEST(RoundCappedLine, LeavesTranslucentColoursRotationsPointsAndSharpEdgesToTheStroker) {
  QImage bild(40, 40, QImage::Format_ARGB32_Premultiplied);
  bild.fill(Qt::white);
  QPainter p(&bild);
  // Runs before smoothing is switched on. Each later call breaks a different condition: alpha 128,
  // length 0, then a rotated painter.
  EXPECT_FALSE(drawRoundCappedLine(p, QLineF(5, 5, 30, 30), Qt::blue, 4)) << "without smoothing";
  p.setRenderHint(QPainter::Antialiasing);
  EXPECT_FALSE(drawRoundCappedLine(p, QLineF(5, 5, 30, 30), QColor(0, 0, 255, 128), 4));
  EXPECT_FALSE(drawRoundCappedLine(p, QLineF(5, 5, 5, 5), Qt::blue, 4));
  p.rotate(30);
  EXPECT_FALSE(drawRoundCappedLine(p, QLineF(5, 5, 30, 30), Qt::blue, 4));
  p.end();
  // The point (20, 20) lies on the line from (5, 5) to (30, 30), so a line drawn despite the
  // refusal, before the rotation, would have coloured it.
  EXPECT_EQ(bild.pixelColor(20, 20), QColor(Qt::white)) << "nothing drawn";
}

}  // namespace
}  // namespace korvian
