/*
 * Writes one image as a palette picture through giflib. writeGif brings the image to ARGB32,
 * counts its colours and picks an exact palette for up to 256 of them or the fixed cube beyond
 * that; encode then sends header, transparency and rows to a QSaveFile. The target changes only at
 * the final commit, so a failure before it leaves an existing file as it was.
 */
#include "common/drawing/gif_writer.h"

#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace korvian {
namespace {

// Closes the encoder when encoding failed; the close error is dropped because the output is
// cancelled anyway.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

struct MapObjectDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// giflib calls this for its output, with the QSaveFile that EGifOpen stored in UserData; a short
// count or -1 tells it that the write failed.
int writeToDevice(GifFileType* gif, const GifByteType* data, int length) {
  auto* file = static_cast<QSaveFile*>(gif->UserData);
  return static_cast<int>(file->write(reinterpret_cast<const char*>(data), length));
}

// Pixels as palette indices; `transparentIndex` is -1 when every pixel is opaque.
struct IndexedPicture {
  QList<QRgb> palette;
  std::vector<GifByteType> pixels;
  int transparentIndex = -1;
};

bool isTransparent(QRgb pixel) { return qAlpha(pixel) < 128; }

IndexedPicture exactPalette(const QImage& argb) {
  IndexedPicture result;
  QHash<QRgb, int> indexOf;
  result.pixels.reserve(static_cast<size_t>(argb.width()) * argb.height());
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      // Pixels with alpha up to 127 share the key 0. The others get alpha 255, so none of them can
      // equal 0, and 0x80FF0000 counts as the same red as 0xFFFF0000.
      const QRgb key = isTransparent(row[x]) ? 0 : (row[x] | 0xFF000000u);
      auto it = indexOf.find(key);
      if (it == indexOf.end()) {
        if (key == 0) {
          result.transparentIndex = static_cast<int>(result.palette.size());
        }
        it = indexOf.insert(key, static_cast<int>(result.palette.size()));
        result.palette.append(key);
      }
      result.pixels.push_back(static_cast<GifByteType>(*it));
    }
  }
  return result;
}

// Folds pixels into keys just as exactPalette does, so all transparent pixels count as one colour.
// Counting stops after the row in which the limit is passed, so a result above the limit need not
// be the full count.
int countColours(const QImage& argb, int limit) {
  QSet<QRgb> seen;
  for (int y = 0; y < argb.height() && seen.size() <= limit; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      seen.insert(isTransparent(row[x]) ? 0 : (row[x] | 0xFF000000u));
    }
  }
  return static_cast<int>(seen.size());
}

// More than 256 colours: mapped to the nearest of a fixed colour cube (6 reds, 7 greens,
// 6 blues), which leaves a palette entry for transparency.
IndexedPicture cubePalette(const QImage& argb) {
  IndexedPicture result;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 7; ++g) {
      for (int b = 0; b < 6; ++b) {
        // Spreads each channel from 0 to 255: red and blue in steps of 51, green as 0, 42, 85 and
        // so on.
        result.palette.append(qRgb(r * 255 / 5, g * 255 / 6, b * 255 / 5));
      }
    }
  }
  const QImage indexed =
      argb.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8,
                                                                 result.palette);
  // The cube fills the indices 0 to 251, so this is 252.
  result.transparentIndex = static_cast<int>(result.palette.size());
  result.palette.append(0);
  result.pixels.reserve(static_cast<size_t>(argb.width()) * argb.height());
  for (int y = 0; y < argb.height(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    const uchar* row = indexed.constScanLine(y);
    for (int x = 0; x < argb.width(); ++x) {
      result.pixels.push_back(static_cast<GifByteType>(
          isTransparent(source[x]) ? result.transparentIndex : row[x]));
    }
  }
  return result;
}

bool encode(GifFileType* gif, const IndexedPicture& picture, int width, int height) {
  // A colour map has a power of two entries: 5 colours need 3 bits and 8 entries, and the loop
  // below fills the other 3 with black.
  const int bits = GifBitSize(static_cast<int>(picture.palette.size()));
  std::unique_ptr<ColorMapObject, MapObjectDeleter> map(GifMakeMapObject(1 << bits, nullptr));
  if (!map) {
    return false;
  }
  for (int i = 0; i < map->ColorCount; ++i) {
    const QRgb colour = i < picture.palette.size() ? picture.palette[i] : 0;
    map->Colors[i] = {static_cast<GifByteType>(qRed(colour)),
                      static_cast<GifByteType>(qGreen(colour)),
                      static_cast<GifByteType>(qBlue(colour))};
  }
  // Must precede EGifPutScreenDesc, which writes the version; the transparency block below belongs
  // to GIF 89a.
  EGifSetGifVersion(gif, true);
  if (EGifPutScreenDesc(gif, width, height, bits, 0, map.get()) == GIF_ERROR) {
    return false;
  }
  // A graphics control block applies to the image that follows it, so it goes out before the image
  // descriptor.
  if (picture.transparentIndex >= 0) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = picture.transparentIndex;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
        GIF_ERROR) {
      return false;
    }
  }
  if (EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR) {
    return false;
  }
  for (int y = 0; y < height; ++y) {
    auto* row = const_cast<GifByteType*>(picture.pixels.data() + static_cast<size_t>(y) * width);
    if (EGifPutLine(gif, row, width) == GIF_ERROR) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool writeGif(const QImage& image, const QString& path) {
  if (image.isNull()) {
    return false;
  }
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  const IndexedPicture picture =
      countColours(argb, 256) <= 256 ? exactPalette(argb) : cubePalette(argb);

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  {
    int error = 0;
    GifFile gif(EGifOpen(&file, writeToDevice, &error));
    if (!gif || !encode(gif.get(), picture, argb.width(), argb.height())) {
      file.cancelWriting();
      return false;
    }
    // Closing writes the end of the file and can fail, so it is done here by hand instead of in
    // GifCloser, which drops the error; release prevents a second close.
    GifFileType* raw = gif.release();
    if (EGifCloseFile(raw, &error) == GIF_ERROR) {
      file.cancelWriting();
      return false;
    }
  }
  return file.commit();
}

}  // namespace korvian
