/*
 * Finds an encoder's index from a file pattern or file name and writes images with the encoder at
 * that index. The index is a position in one fixed table, and encodeImage refuses the -1 that the
 * lookups return for no match. GIF goes to its own writer, the other formats through QImageWriter.
 */
#include "common/drawing/image_encoders.h"

#include "common/drawing/gif_writer.h"

#include <QImageWriter>
#include <QSaveFile>

namespace korvian {
namespace {

// Must stay the position of the gif entry in the table below; the numbers in
// encoderIndexOfFileName depend on the same order.
constexpr int kGifEncoder = 2;

}  // namespace

const std::vector<ImageEncoder>& imageEncoders() {
  static const std::vector<ImageEncoder> encoders = {
      {"bmp", QStringLiteral("*.BMP;*.DIB;*.RLE")},
      {"jpeg", QStringLiteral("*.JPG;*.JPEG;*.JPE;*.JFIF")},
      {"gif", QStringLiteral("*.GIF")},
      {"tiff", QStringLiteral("*.TIF;*.TIFF")},
      {"png", QStringLiteral("*.PNG")},
  };
  return encoders;
}

int encoderIndexOfPattern(const QString& pattern) {
  const std::vector<ImageEncoder>& encoders = imageEncoders();
  for (size_t i = 0; i < encoders.size(); ++i) {
    for (const QString& known : encoders[i].patterns.split(u';')) {
      if (known.trimmed().compare(pattern, Qt::CaseInsensitive) == 0) {
        return static_cast<int>(i);
      }
    }
  }
  return -1;
}

int encoderIndexOfFileName(const QString& fileName) {
  // Four-letter endings need their own test, since the last three characters of "a.jpeg" are
  // "peg".
  if (fileName.endsWith(u".jpeg", Qt::CaseInsensitive)) return 1;
  if (fileName.endsWith(u".tiff", Qt::CaseInsensitive)) return 3;
  const QString ending = fileName.right(3).toLower();
  if (ending == u"jpg") return 1;
  if (ending == u"gif") return 2;
  if (ending == u"tif") return 3;
  if (ending == u"png") return 4;
  return -1;
}

bool encodeImage(const QImage& image, const QString& path, int encoderIndex, int quality) {
  const std::vector<ImageEncoder>& encoders = imageEncoders();
  if (image.isNull() || encoderIndex < 0 || encoderIndex >= static_cast<int>(encoders.size())) {
    return false;
  }
  if (encoderIndex == kGifEncoder) {
    return writeGif(image, path);
  }
  // The data goes to a temporary file that takes the place of the target only in commit.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  QImageWriter writer(&file, encoders[static_cast<size_t>(encoderIndex)].format);
  if (encoders[static_cast<size_t>(encoderIndex)].format == "jpeg") {
    writer.setQuality(quality);
  }
  if (!writer.write(image)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace korvian
