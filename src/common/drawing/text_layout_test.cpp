/*
 * Compares two ways to the same result: laying a text out again in a box, and placing its already
 * measured lines there. Each case is first laid out at width 0, then a box is derived from those
 * bounds and both results are compared line by line.
 */
#include "common/drawing/text_layout.h"

#include "common/drawing/testsupport/gui_test_app.h"

#include <QImage>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Placing the lines of a text laid out without a width in its own bounds (or a rectangle of
// width 0) gives what a second layout there gives.
TEST(PlaceLaidText, MatchesASecondLayoutInTheBox) {
  QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  struct Fall {
    const char* text;
    QRectF layout;
    bool ohneBreite;  // the box is given width 0
    TextAlign align;
  };
  // The cases include blank and multi-line texts. The last has a height of 20, so lines starting
  // at 20 or lower are already missing from the first layout.
  for (const Fall& f : {Fall{"A7", {10.5, 20.25, 0, 0}, false, TextAlign::Near},
                        Fall{"Rastplatz Süd", {-3, 7, 0, 0}, true, TextAlign::Center},
                        Fall{"zwei\nZeilen länger", {1, 2, 0, 0}, false, TextAlign::Near},
                        Fall{"zwei\nZeilen länger", {1, 2, 0, 0}, true, TextAlign::Center},
                        Fall{"  \nx ", {0, 0, 0, 0}, false, TextAlign::Near},
                        Fall{"drei\nZeilen\nhoch", {5, 5, 0, 20}, false, TextAlign::Near}}) {
    const QString text = QString::fromUtf8(f.text);
    const LaidText laid = layoutText(text, font, &device, f.layout, TextAlign::Near, TextAlign::Near);
    // Moved up by its own height, so positions merely copied from the first layout would not
    // match.
    QRectF box = laid.bounds.translated(0, -laid.bounds.height());
    // Without a width the box is an anchor, and centred lines extend to both sides of its left
    // edge.
    if (f.ohneBreite) box.setWidth(0);
    const LaidText zweite = layoutText(text, font, &device, box, f.align, TextAlign::Near);
    const LaidText platziert = placeLaidText(laid, box, f.align, TextAlign::Near);
    // Must stop here on a mismatch, since the loop indexes both lists by one count.
    ASSERT_EQ(platziert.lines.size(), zweite.lines.size()) << f.text;
    for (size_t i = 0; i < zweite.lines.size(); ++i) {
      EXPECT_EQ(platziert.lines[i].text, zweite.lines[i].text) << f.text;
      EXPECT_EQ(platziert.lines[i].baseline, zweite.lines[i].baseline) << f.text;
      EXPECT_EQ(platziert.lines[i].width, zweite.lines[i].width) << f.text;
    }
    EXPECT_EQ(platziert.bounds, zweite.bounds) << f.text;
  }
}

}  // namespace
}  // namespace korvian
