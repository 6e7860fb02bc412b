/*
 * Checks cBitmap from creation to disposal, mostly on small pictures built in memory whose colours
 * are known pixel by pixel. The fixture ties its bitmap to an error log, so tests can check both
 * the returned status and what was reported. Saved files go to a temporary directory and are read
 * back, either by a second cBitmap or directly by QImageReader. The last tests bring in a
 * cGraphics to show how an image behaves while something draws into it.
 */
#include "common/drawing/bitmap.h"

#include "common/drawing/testsupport/canvas.h"
#include "common/drawing/testsupport/gui_test_app.h"
#include "common/drawing/testsupport/pixel_probe.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using drawtest::ErrorLog;
using drawtest::pixelIs;

// 2 x 2 pixels, three frames (red, green, blue) shown 10, 20 and 30 hundredths of a second,
// looping forever; written by hand (uncompressed LZW codes).
QByteArray animatedGif() {
  // The adjacent literals join into one hex string. Another test searches, replaces and cuts byte
  // runs in the result, so changing these bytes can break it as well.
  return QByteArray::fromHex(
      "47494638396102000200f10000000000ff000000ff000000ff21ff0b4e45545343415045322e3003010000"
      "0021f904000a0000002c00000000020002000002034c98140021f90400140000002c000000000200020000"
      "02039428150021f904001e0000002c0000000002000200000203dcb815003b");
}

// A 4 x 2 picture: left half opaque red, right half opaque blue, one green pixel at (3, 1).
QImage sample() {
  QImage image(4, 2, QImage::Format_ARGB32);
  image.fill(0xFFFF0000u);
  for (int y = 0; y < 2; ++y) {
    image.setPixel(2, y, 0xFF0000FFu);
    image.setPixel(3, y, 0xFF0000FFu);
  }
  // Set after the loop, which would otherwise paint it blue. This single odd pixel makes the
  // picture asymmetric, so a turn or mirror in the wrong direction shows up.
  image.setPixel(3, 1, 0xFF00FF00u);
  return image;
}

// 16 x 8 pixels: left half red, right half blue, a green 4 x 4 block at the bottom right
// (large enough for JPEG's colour blocks).
QImage twoColourPicture() {
  QImage image(16, 8, QImage::Format_ARGB32);
  image.fill(0xFFFF0000u);
  for (int y = 0; y < 8; ++y) {
    for (int x = 8; x < 16; ++x) {
      // Green needs both conditions, x from 12 and y from 4; the rest of the right half is blue.
      // The probes at (1, 1), (10, 1) and (14, 6) used below hit one area each.
      image.setPixel(x, y, y >= 4 && x >= 12 ? 0xFF00FF00u : 0xFF0000FFu);
    }
  }
  return image;
}

// The member order matters: log is built from gdip, and bitmap holds a pointer to gdip, so gdip
// has to be constructed first and destroyed last.
class BitmapTest : public ::testing::Test {
 protected:
  // Bitmaps that tests create locally are not given gdip here, so the counts of log entries below
  // are about the fixture's bitmap.
  BitmapTest() : log(gdip) { bitmap.gdip = &gdip; }

  cGDIP gdip;
  ErrorLog log;
  cBitmap bitmap;
  QTemporaryDir dir;
};

TEST_F(BitmapTest, CreateFromScan0MakesAClearedImageOfTheFormat) {
  ASSERT_EQ(bitmap.CreateFromScan0(30, 20, 0, PixelFormat32bppARGB), GdiOk);
  EXPECT_NE(bitmap.handle(), 0);
  EXPECT_EQ(bitmap.Width(), 30);
  EXPECT_EQ(bitmap.Height(), 20);
  EXPECT_EQ(bitmap.PixelFormat(), PixelFormat32bppARGB);
  // (29, 19) is the last valid pixel of a 30 x 20 image, so this also checks the far corner.
  EXPECT_EQ(bitmap.GetPixelLong(29, 19), 0);  // transparent black

  cBitmap refused;
  // Zero width and an unknown pixel format are both refused before anything is registered, which
  // is why the handle is still 0 afterwards.
  EXPECT_EQ(refused.CreateFromScan0(0, 20, 0, PixelFormat32bppARGB), GdiInvalidParameter);
  EXPECT_EQ(refused.CreateFromScan0(5, 5, 0, 0x12345), GdiInvalidParameter);
  EXPECT_EQ(refused.handle(), 0);
}

TEST_F(BitmapTest, CreateFromScan0OverCallerMemorySeesItsPixels) {
  // 24-bit rows keep blue, green, red per pixel, rows padded to 4 bytes.
  uchar pixels[8] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0};
  // Two pixels of 3 bytes make 6, padded to a stride of 8. The first pixel's bytes 00 00 FF read
  // back as red, and the alpha is FF because the format stores none.
  ASSERT_EQ(bitmap.CreateFromScan0(2, 1, 8, PixelFormat24bppRGB, pixels), GdiOk);
  EXPECT_EQ(static_cast<quint32>(bitmap.GetPixelLong(0, 0)), 0xFFFF0000u);
  EXPECT_EQ(static_cast<quint32>(bitmap.GetPixelLong(1, 0)), 0xFF0000FFu);
  EXPECT_EQ(bitmap.PixelFormat(), PixelFormat24bppRGB);
}

TEST_F(BitmapTest, ExtensionIndexIgnoresCaseButNeedsThePattern) {
  EXPECT_EQ(bitmap.ExtensionExists(QStringLiteral("*.jpg")), 1);
  EXPECT_EQ(bitmap.ExtensionExists(QStringLiteral("*.JPEG")), 1);
  EXPECT_EQ(bitmap.ExtensionExists(QStringLiteral("*.gif")), 2);
  EXPECT_EQ(bitmap.ExtensionExists(QStringLiteral("*.Tiff")), 3);
  EXPECT_EQ(bitmap.ExtensionExists(QStringLiteral("*.png")), 4);
  // 0 is a real encoder index, so callers have to test for a negative result, not for zero.
  EXPECT_EQ(bitmap.ExtensionExists(QStringLiteral("*.bmp")), 0);
  // The asterisk belongs to the pattern; a bare ending is not matched.
  EXPECT_EQ(bitmap.ExtensionExists(QStringLiteral(".jpg")), -1);
  EXPECT_EQ(bitmap.ExtensionExists(QStringLiteral("*.xyz")), -1);
}

TEST_F(BitmapTest, SavedImagesReadBackInEveryFormat) {
  ASSERT_EQ(bitmap.CreateFromHBitmap(twoColourPicture()), GdiOk);
  struct Case {
    const char* name;
    int tolerance;  // JPEG is lossy
  };
  // The upper-case name checks that the ending is matched without regard to case. The other three
  // formats must return the exact colours, while JPEG may stray by up to 60.
  for (const Case& c : {Case{"round.png", 0}, Case{"round.tif", 0}, Case{"round.gif", 0},
                        Case{"ROUND.JPG", 60}}) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    // Quality 0 stands for 95, which keeps the JPEG close enough for its tolerance.
    ASSERT_EQ(bitmap.SaveToFile(path, 0), GdiOk) << c.name;
    cBitmap loaded;
    ASSERT_EQ(loaded.LoadFromFile(path), GdiOk) << c.name;
    EXPECT_EQ(loaded.Width(), 16) << c.name;
    EXPECT_EQ(loaded.Height(), 8) << c.name;
    const QImage back = loaded.Picture();
    EXPECT_TRUE(pixelIs(back, 1, 1, 0xFFFF0000u, c.tolerance)) << c.name;
    EXPECT_TRUE(pixelIs(back, 10, 1, 0xFF0000FFu, c.tolerance)) << c.name;
    EXPECT_TRUE(pixelIs(back, 14, 6, 0xFF00FF00u, c.tolerance)) << c.name;
  }
  // The fixture's bitmap did all four saves, so none of them reported an error.
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(BitmapTest, GifKeepsTransparencyAndDithersManyColours) {
  QImage image(32, 32, QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Red and green alone differ for each pixel, giving 32 x 32 = 1024 distinct colours, while a
      // GIF palette holds at most 256. Saving therefore has to reduce them.
      image.setPixel(x, y, qRgb(x * 8, y * 8, (x + y) * 4));  // 1024 colours
    }
  }
  // Follows the loop because qRgb sets full alpha and would overwrite it.
  image.setPixel(0, 0, 0);  // one transparent pixel
  ASSERT_EQ(bitmap.CreateFromHBitmap(image), GdiOk);
  const QString path = dir.filePath(QStringLiteral("many.gif"));
  ASSERT_EQ(bitmap.SaveToFile(path, 0), GdiOk);
  // QImageReader is used directly, so the check does not depend on cBitmap's own loading.
  const QImage back = QImageReader(path).read().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(back.size(), QSize(32, 32));
  EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
  // The last pixel was (31 * 8, 31 * 8, 62 * 4), that is 248 in each channel; the tolerance leaves
  // room for the reduced palette.
  EXPECT_TRUE(pixelIs(back, 31, 31, qRgb(248, 248, 248), 60));
}

TEST_F(BitmapTest, SaveChoosesTheFormatByTheEnding) {
  ASSERT_EQ(bitmap.CreateFromHBitmap(sample()), GdiOk);
  for (const auto& [name, format] : {std::pair{"photo.jpeg", "jpeg"}, std::pair{"scan.TIFF", "tiff"}}) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_EQ(bitmap.SaveToFile(path, 50), GdiOk) << name;
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray(format)) << name;
    EXPECT_EQ(reader.read().size(), sample().size()) << name;
  }
  EXPECT_TRUE(log.errors.empty());

  // An ending no encoder answers to saves nothing and says so.
  const QString unknown = dir.filePath(QStringLiteral("photo.xyz"));
  EXPECT_EQ(bitmap.SaveToFile(unknown, 0), GdiUnknownImageFormat);
  EXPECT_FALSE(QFile::exists(unknown));

  // A file that cannot be written is reported and leaves nothing behind.
  const QString blocked = dir.filePath(QStringLiteral("missing/folder/x.png"));
  EXPECT_EQ(bitmap.SaveToFile(blocked, 0), GdiWin32Error);
  // One entry for the unknown ending and one for the missing folder; the saves before them added
  // none.
  EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(BitmapTest, JpegQualityFollowsTheClampedSetting) {
  QImage noisy(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Noisy pixels make the file size depend clearly on the quality; a flat picture would
      // compress to much the same size at many settings.
      noisy.setPixel(x, y, qRgb((x * 37 + y * 91) % 256, (x * 13) % 256, (y * 29) % 256));
    }
  }
  ASSERT_EQ(bitmap.CreateFromHBitmap(noisy), GdiOk);
  // Saves the same picture at the given quality and returns the file size. The quality is part of
  // the file name, so the requested value and the one it is mapped to land in separate files.
  // Equal sizes then indicate that the same quality reached the encoder.
  const auto sizeAt = [&](qint32 quality) {
    const QString path = dir.filePath(QStringLiteral("q%1.jpg").arg(quality));
    EXPECT_EQ(bitmap.SaveToFile(path, quality), GdiOk);
    return QFile(path).size();
  };
  EXPECT_EQ(sizeAt(0), sizeAt(95));    // 0 means 95
  EXPECT_EQ(sizeAt(150), sizeAt(100));  // above 100 is 100
  EXPECT_LT(sizeAt(10), sizeAt(95));
}

// The three calls fail at different stages: no such file, bytes that do not decode, and no
// resource of that number. None reaches registration, so the handle stays 0, and the log keeps
// them in call order.
TEST_F(BitmapTest, LoadFailuresAreReported) {
  EXPECT_EQ(bitmap.LoadFromFile(dir.filePath(QStringLiteral("none.png"))), GdiFileNotFound);
  EXPECT_EQ(bitmap.CreateFromStream(QByteArray("not an image")), GdiUnknownImageFormat);
  EXPECT_EQ(bitmap.CreateFromResource(4711), GdiInvalidParameter);
  EXPECT_EQ(bitmap.handle(), 0);
  ASSERT_EQ(log.errors.size(), 3u);
  EXPECT_EQ(log.errors[0].text, QStringLiteral("File Not Found"));
  EXPECT_EQ(log.errors[0].className, QStringLiteral("cBitmap"));
}

TEST_F(BitmapTest, AnimationFramesDelaysAndLoopCount) {
  ASSERT_EQ(bitmap.CreateFromStream(animatedGif()), GdiOk);
  // Loading decodes only the first frame; the count is read when a frame is first selected.
  EXPECT_EQ(bitmap.FrameCount(), 0);  // known after the first selection
  EXPECT_EQ(static_cast<quint32>(bitmap.GetPixelLong(0, 0)), 0xFFFF0000u);

  ASSERT_EQ(bitmap.SelectActiveFrame(2, true), GdiOk);
  EXPECT_EQ(bitmap.FrameCount(), 3);
  EXPECT_EQ(static_cast<quint32>(bitmap.GetPixelLong(1, 1)), 0xFF0000FFu);
  // Going back from frame 2 to frame 1 works because each selection decodes anew from the kept
  // bytes.
  ASSERT_EQ(bitmap.SelectActiveFrame(1, true), GdiOk);
  EXPECT_EQ(static_cast<quint32>(bitmap.GetPixelLong(0, 1)), 0xFF00FF00u);
  // The index lies past the three frames, so decoding yields a null image and the call returns
  // before replacing the current one.
  EXPECT_EQ(bitmap.SelectActiveFrame(7, true), GdiInvalidParameter);

  EXPECT_EQ(bitmap.GetDelay(0), 10);
  EXPECT_EQ(bitmap.GetDelay(2), 30);
  EXPECT_EQ(bitmap.GetDelay(3), 0);
  EXPECT_EQ(bitmap.GetLoopCount(), 0);  // forever

  // Starts at 99 so that a call which never wrote the value would be noticed.
  QVariant value = 99;
  EXPECT_EQ(bitmap.GetPropertyItem(PropertyTagFrameDelay, value, 1), GdiOk);
  EXPECT_EQ(value.toInt(), 20);
  // An index outside an existing property is no error: the status stays GdiOk and the value
  // becomes 0.
  EXPECT_EQ(bitmap.GetPropertyItem(PropertyTagFrameDelay, value, 9), GdiOk);
  EXPECT_EQ(value.toInt(), 0);
}

TEST_F(BitmapTest, LoopCountComesFromTheAnimationExtension) {
  const QByteArray endless = animatedGif();
  QByteArray threeTimes = endless;
  // Both runs have the same length, so nothing after them moves; only the loop count differs.
  threeTimes.replace(QByteArray::fromHex("0301000000"), QByteArray::fromHex("0301030000"));
  QByteArray withoutExtension = endless;
  // Cuts the extension out whole, so that what remains is still a readable GIF with all its
  // frames.
  withoutExtension.remove(endless.indexOf(QByteArray::fromHex("21ff0b")), 19);
  struct Case {
    const char* name;
    QByteArray gif;
    qint32 status;
    qint32 loops;
  };
  // The first and last case both give a loop count of 0. Only the status of GetPropertyItem
  // separates looping forever from having no loop count.
  const Case cases[] = {{"forever", endless, GdiOk, 0},
                        {"three times", threeTimes, GdiOk, 3},
                        {"no extension", withoutExtension, GdiPropertyNotFound, 0}};
  for (const Case& c : cases) {
    cBitmap animation;
    ASSERT_EQ(animation.CreateFromStream(c.gif), GdiOk) << c.name;
    QVariant value = 0;
    EXPECT_EQ(animation.GetPropertyItem(PropertyTagLoopCount, value, 0), c.status) << c.name;
    EXPECT_EQ(animation.GetLoopCount(), c.loops) << c.name;
    // The delay is the same in all three variants, which shows that the edits left the frame data
    // intact.
    EXPECT_EQ(animation.GetDelay(1), 20) << c.name;
  }
}

TEST_F(BitmapTest, StillImageHasNoFrameProperties) {
  // A picture taken over this way carries no encoded bytes, and those are the source of delays and
  // loop counts.
  ASSERT_EQ(bitmap.CreateFromHBitmap(sample()), GdiOk);
  EXPECT_EQ(bitmap.GetLoopCount(), 0);
  EXPECT_EQ(bitmap.GetDelay(0), 0);
  EXPECT_TRUE(log.errors.empty());  // a missing delay is an answer, not a failure
  QVariant value = 5;
  EXPECT_EQ(bitmap.GetPropertyItem(PropertyTagLoopCount, value, 0), GdiPropertyNotFound);
  // The not-found path returns before writing, so the caller's value survives; compare the index
  // outside a property, which writes 0.
  EXPECT_EQ(value.toInt(), 5);
}

TEST_F(BitmapTest, MakeTransparentKeysOutOneColourUnderANewHandle) {
  ASSERT_EQ(bitmap.CreateFromHBitmap(sample()), GdiOk);
  const ImageHandle before = bitmap.handle();
  EXPECT_EQ(bitmap.MakeTransparent(static_cast<qint32>(0xFF0000FFu)), 0);
  EXPECT_NE(bitmap.handle(), before);
  // The old image must be released as well as replaced, otherwise it would stay in the store with
  // no owner.
  EXPECT_EQ(findImage(before), nullptr);
  EXPECT_EQ(bitmap.PixelFormat(), PixelFormat32bppARGB);
  EXPECT_EQ(qAlpha(static_cast<QRgb>(bitmap.GetPixelLong(2, 0))), 0);
  EXPECT_EQ(static_cast<quint32>(bitmap.GetPixelLong(0, 0)), 0xFFFF0000u);

  cBitmap empty;
  // The return value is 0 with and without an image, so success shows only in the handle and the
  // pixels.
  EXPECT_EQ(empty.MakeTransparent(0), 0);
  EXPECT_EQ(empty.handle(), 0);
}

TEST_F(BitmapTest, RotateFlipTurnsClockwiseAndRefreshesTheSize) {
  ASSERT_EQ(bitmap.CreateFromHBitmap(sample()), GdiOk);
  ASSERT_EQ(bitmap.RotateFlip(1), GdiOk);  // 90 degrees
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 4);
  // The old bottom-left pixel is now the top-left one; the green pixel moved to the bottom.
  EXPECT_EQ(static_cast<quint32>(bitmap.GetPixelLong(0, 3)), 0xFF00FF00u);
  ASSERT_EQ(bitmap.RotateFlip(3), GdiOk);  // back
  ASSERT_EQ(bitmap.RotateFlip(4), GdiOk);  // mirrored left to right
  // Code 3 adds 270 degrees and restores the original; mirroring then sends x = 3 to 3 - 3 = 0 and
  // leaves y at 1.
  EXPECT_EQ(static_cast<quint32>(bitmap.GetPixelLong(0, 1)), 0xFF00FF00u);
  // 8 is the first value above the valid range 0 to 7.
  EXPECT_EQ(bitmap.RotateFlip(8), GdiInvalidParameter);
}

TEST_F(BitmapTest, CloneCopiesARectangleInTheFormat) {
  ASSERT_EQ(bitmap.CreateFromHBitmap(sample()), GdiOk);
  cBitmap clone;
  ASSERT_EQ(clone.CreateFromClone(2, 0, 2, 2, bitmap.handle(), PixelFormat24bppRGB), GdiOk);
  EXPECT_EQ(clone.Width(), 2);
  // The clone starts at source column 2, so its (1, 1) is the green source pixel (3, 1).
  EXPECT_EQ(static_cast<quint32>(clone.GetPixelLong(1, 1)), 0xFF00FF00u);
  // Columns 3 and 4 are asked for, but the source ends at column 3.
  EXPECT_EQ(clone.CreateFromClone(3, 0, 2, 2, bitmap.handle(), PixelFormat24bppRGB),
            GdiInvalidParameter);
}

TEST_F(BitmapTest, ThumbnailPaletteAndTransparentPaletteEntry) {
  ASSERT_EQ(bitmap.CreateFromScan0(2, 2, 0, PixelFormat8bppIndexed), GdiOk);
  ASSERT_EQ(bitmap.SetPalette({0xFFFF0000u, 0xFF00FF00u}), GdiOk);
  // The new image is cleared to index 0, so each pixel shows palette entry 0. Changing that entry
  // recolours the image without touching its pixels.
  EXPECT_EQ(static_cast<quint32>(bitmap.GetPixelLong(0, 0)), 0xFFFF0000u);
  bitmap.SetTransColor(0);
  EXPECT_EQ(qAlpha(static_cast<QRgb>(bitmap.GetPixelLong(0, 0))), 0);

  cBitmap thumb;
  // A 2 x 2 source becoming 8 x 6 shows that thumbnails may enlarge and do not keep the
  // proportions.
  ASSERT_EQ(thumb.CreateThumbFromImage(8, 6, bitmap.handle()), GdiOk);
  EXPECT_EQ(thumb.Width(), 8);
  EXPECT_EQ(thumb.Height(), 6);
}

TEST_F(BitmapTest, DisposeReleasesTheHandleAndPictureIsEmptyWithoutImage) {
  ASSERT_EQ(bitmap.CreateFromHBitmap(sample()), GdiOk);
  const ImageHandle handle = bitmap.handle();
  EXPECT_EQ(bitmap.Picture().format(), QImage::Format_ARGB32);
  bitmap.Dispose();
  EXPECT_EQ(bitmap.handle(), 0);
  EXPECT_EQ(findImage(handle), nullptr);
  EXPECT_TRUE(bitmap.Picture().isNull());
  // Without an image there is no pixel format; the status goes to the error report.
  EXPECT_EQ(bitmap.GetPixelFormat(), PixelFormatUndefined);
  EXPECT_EQ(bitmap.PixelFormat(), PixelFormatUndefined);
  // Only GetPixelFormat reports the missing image; Dispose and Picture stay silent.
  EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(BitmapTest, ImageIsBusyWhileAGraphicsDrawsIntoIt) {
  ASSERT_EQ(bitmap.CreateFromScan0(4, 4, 0, PixelFormat32bppARGB), GdiOk);
  cGraphics graphics;
  ASSERT_EQ(graphics.GetGraphicsContext(bitmap.handle()), GdiOk);
  // RotateFlip refuses while the image counts a drawer; disposing the graphics ends that, and the
  // same call then succeeds.
  EXPECT_EQ(bitmap.RotateFlip(1), GdiObjectBusy);
  graphics.Dispose();
  EXPECT_EQ(bitmap.RotateFlip(1), GdiOk);
}

TEST_F(BitmapTest, GraphicsKeepsItsImageAliveAfterTheBitmapLetsGo) {
  ASSERT_EQ(bitmap.CreateFromScan0(4, 4, 0, PixelFormat32bppARGB), GdiOk);
  cGraphics graphics;
  ASSERT_EQ(graphics.GetGraphicsContext(bitmap.handle()), GdiOk);
  // Disposing gives up the bitmap's handle, not the pixels: the graphics must hold its own share
  // of the image for the drawing below to succeed.
  bitmap.Dispose();  // the graphics keeps drawing into the image it was given
  EXPECT_EQ(graphics.DrawBox(0xFF, 0, 0, 4, 4), 0);
  EXPECT_EQ(graphics.CurErr(), GdiOk);
}

}  // namespace
}  // namespace korvian
