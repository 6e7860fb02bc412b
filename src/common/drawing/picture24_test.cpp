/*
 * Checks the 24-bit picture buffer through its public methods: row padding, taking and returning
 * images, geometry, fills, single pixels and regions. Most tests build a tiny picture from a table
 * of pixel values with pictureOf, change it, and compare the whole result with a second table
 * through pixelsOf. Both helpers rely on Pixel and setPixel, so a fault there shows up in many
 * tests at once.
 */
#include "common/drawing/picture24.h"

#include "common/drawing/testsupport/gui_test_app.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Pixel values: blue + green * 256 + red * 65536.
constexpr qint32 kRed = 0xFF0000;
constexpr qint32 kGreen = 0x00FF00;
constexpr qint32 kBlue = 0x0000FF;

// A picture of the given pixel values, rows from the top.
cPicture24 pictureOf(const std::vector<std::vector<qint32>>& rows) {
  cPicture24 picture;
  // The width comes from the first row, so `rows` must not be empty and its rows should be equally
  // long.
  picture.CreateBlank(static_cast<qint32>(rows[0].size()), static_cast<qint32>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      picture.setPixel(static_cast<qint32>(x), static_cast<qint32>(y), rows[y][x]);
    }
  }
  return picture;
}

// Returns the same row layout that pictureOf takes, so expected pictures can be written as tables;
// an empty picture gives no rows.
std::vector<std::vector<qint32>> pixelsOf(const cPicture24& picture) {
  std::vector<std::vector<qint32>> rows(static_cast<size_t>(picture.Height()));
  for (qint32 y = 0; y < picture.Height(); ++y) {
    for (qint32 x = 0; x < picture.Width(); ++x) {
      rows[static_cast<size_t>(y)].push_back(picture.Pixel(x, y));
    }
  }
  return rows;
}

TEST(Picture24, RowsArePaddedToFourBytes) {
  struct Case {
    qint32 width;
    qint32 padding;
  };
  // Three bytes a pixel: width 1 needs 3 + 1 bytes, width 2 needs 6 + 2, width 3 needs 9 + 3,
  // width 4 fills 12 exactly, and width 5 starts the cycle again with 15 + 1.
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 0}, Case{5, 1}}) {
    cPicture24 picture;
    picture.CreateBlank(c.width, 1);
    EXPECT_EQ(picture.Padding(), c.padding) << c.width;
  }
}

TEST(Picture24, TakesPicturesOf24BitsOrMoreAndGivesThemBack) {
  QImage red(3, 2, QImage::Format_ARGB32);
  red.fill(0xFFFF0000u);
  // One differing pixel in the last corner would reveal swapped rows, columns or colour bytes.
  red.setPixel(2, 1, 0xFF0000FFu);
  cPicture24 picture;
  picture.setPicture(red);
  ASSERT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Pixel(0, 0), kRed);  // red in the highest of the three bytes
  EXPECT_EQ(picture.Pixel(2, 1), kBlue);

  const QImage back = picture.Picture();
  EXPECT_EQ(back.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(back.pixel(2, 1), 0xFF0000FFu);

  // These formats have 1 and 8 bits per pixel, below the limit of 24. On the first pass the
  // picture still holds the red image, so width 0 also shows that a refusal clears the old
  // content.
  for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Indexed8}) {
    QImage paletted(4, 4, format);
    paletted.setColorTable({0xFF000000u, 0xFFFFFFFFu});
    paletted.fill(1);
    picture.setPicture(paletted);
    EXPECT_EQ(picture.Width(), 0) << format;
    EXPECT_TRUE(picture.Picture().isNull());
  }
}

TEST(Picture24, RotateTurnsClockwiseAndFlipsMirror) {
  cPicture24 picture = pictureOf({{kRed, kBlue}});  // left A, right B
  picture.Rotate();
  EXPECT_EQ(pixelsOf(picture), (std::vector<std::vector<qint32>>{{kRed}, {kBlue}}));

  // Four different values tell a clockwise turn from the other way: the left column, read from the
  // bottom, becomes the top row. Each later step starts from the result of the one before.
  cPicture24 square = pictureOf({{kRed, kGreen}, {kBlue, 0}});
  square.Rotate();
  EXPECT_EQ(pixelsOf(square), (std::vector<std::vector<qint32>>{{kBlue, kRed}, {0, kGreen}}));
  square.FlipX();
  EXPECT_EQ(pixelsOf(square), (std::vector<std::vector<qint32>>{{kRed, kBlue}, {kGreen, 0}}));
  square.FlipY();
  EXPECT_EQ(pixelsOf(square), (std::vector<std::vector<qint32>>{{kGreen, 0}, {kRed, kBlue}}));
}

TEST(Picture24, CropKeepsARectangleInside) {
  cPicture24 picture = pictureOf({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // Columns 2 and 3 are asked for, but the last column is 2. The refusal must leave the picture
  // whole, since the next crop counts from its original corner.
  EXPECT_FALSE(picture.Crop(2, 2, 2, 2));  // reaches outside
  EXPECT_TRUE(picture.Crop(1, 1, 2, 2));
  EXPECT_EQ(pixelsOf(picture), (std::vector<std::vector<qint32>>{{5, 6}, {8, 9}}));
  cPicture24 empty;
  EXPECT_FALSE(empty.Crop(0, 0, 1, 1));
}

TEST(Picture24, ResizeTakesNearestPixelsAndFitIntoKeepsTheRatio) {
  cPicture24 picture = pictureOf({{kRed, kBlue}});
  EXPECT_TRUE(picture.Resize(4, 2));
  // Each source pixel becomes a 2 x 2 block; smoothing would have produced mixed colours between
  // red and blue.
  EXPECT_EQ(pixelsOf(picture),
            (std::vector<std::vector<qint32>>{{kRed, kRed, kBlue, kBlue}, {kRed, kRed, kBlue, kBlue}}));
  EXPECT_TRUE(picture.Resize(4, 2));  // same size: unchanged
  EXPECT_FALSE(picture.Resize(0, 2));

  cPicture24 wide;
  wide.CreateBlank(400, 200);
  wide.FitInto(100, 100, false);  // shrinks into the box, ratio 2:1
  EXPECT_EQ(wide.Width(), 100);
  EXPECT_EQ(wide.Height(), 50);
  wide.FitInto(300, 300, false);  // would grow: left alone
  EXPECT_EQ(wide.Width(), 100);
  // The box has ratio 1 and the picture 2, so the width limits: 300 wide and 300 / 2 = 150 high.
  wide.FitInto(300, 300, true);
  EXPECT_EQ(wide.Width(), 300);
  EXPECT_EQ(wide.Height(), 150);
}

TEST(Picture24, BlankPicturesTakeTheirFill) {
  cPicture24 picture;
  // The fourth byte is ignored, and the first becomes the lowest of the value.
  picture.CreateBlank(2, 2, cPicture24::Fill{QByteArray("\x01\x02\x03\x04", 4)});
  EXPECT_EQ(picture.Pixel(1, 1), 0x030201);
  // The top byte 0x7F has no place in a 24-bit pixel and is dropped.
  picture.CreateBlank(2, 2, cPicture24::Fill{0x7F123456});
  EXPECT_EQ(picture.Pixel(0, 1), 0x123456);
  picture.CreateBlank(0, 5);  // ignored
  EXPECT_EQ(picture.Width(), 2);
  picture.Reset();
  EXPECT_EQ(picture.Width(), 0);
  EXPECT_EQ(picture.Height(), 0);
}

TEST(Picture24, PixelsOutsideReadZeroAndAreNotWritten) {
  cPicture24 picture = pictureOf({{kRed}});
  // A row of one pixel is 4 bytes long, so an unchecked write at x = 1 would start in the padding
  // at byte 3, and one at x = -1 would lie before the buffer.
  picture.setPixel(1, 0, kBlue);
  picture.setPixel(-1, 0, kBlue);
  EXPECT_EQ(picture.Pixel(1, 0), 0);
  EXPECT_EQ(picture.Pixel(0, 0), kRed);
}

TEST(Picture24, RegionCoversThePixelsOfOtherColours) {
  cPicture24 full = pictureOf({{kRed, kRed}, {kRed, kRed}});
  full.CreateRegion(kGreen);
  ASSERT_TRUE(full.HasRegion());
  EXPECT_EQ(full.Region(), QRegion(0, 0, 2, 2));

  cPicture24 none = pictureOf({{kGreen, kGreen}});
  none.CreateRegion(kGreen);
  // A region that covers nothing still counts as present, unlike a deleted one.
  EXPECT_TRUE(none.HasRegion());
  EXPECT_TRUE(none.Region().isEmpty());

  cPicture24 ring = pictureOf({{kRed, kRed, kRed}, {kRed, kGreen, kRed}, {kRed, kRed, kRed}});
  ring.CreateRegion(kGreen);
  // The middle row has two runs, at x = 0 and x = 2, so the region is built from several
  // rectangles but must equal a square with a hole.
  EXPECT_EQ(ring.Region(), QRegion(0, 0, 3, 3).subtracted(QRegion(1, 1, 1, 1)));
  ring.DeleteRegion();
  EXPECT_FALSE(ring.HasRegion());

  // Changing the size drops the region.
  ring.CreateRegion(kGreen);
  ring.Resize(6, 6);
  EXPECT_FALSE(ring.HasRegion());
  // Resize has dropped the region, so Crop needs a fresh one to prove that it drops it too.
  ring.CreateRegion(kGreen);
  ring.Crop(0, 0, 2, 2);
  EXPECT_FALSE(ring.HasRegion());
}

TEST(Picture24, WindowTakesACopyOfTheRegion) {
  cPicture24 picture = pictureOf({{kRed, kGreen}, {kRed, kRed}});
  picture.CreateRegion(kGreen);
  QWidget window;
  window.resize(2, 2);
  picture.ApplyRegion(&window);
  // Only the green pixel at the top right is cut out of the window's shape.
  EXPECT_EQ(window.mask(), QRegion(0, 0, 2, 2).subtracted(QRegion(1, 0, 1, 1)));
  picture.DeleteRegion();
  EXPECT_FALSE(window.mask().isEmpty());  // the window keeps its copy
  cPicture24::ClearRegion(&window);
  EXPECT_TRUE(window.mask().isEmpty());
}

}  // namespace
}  // namespace korvian
