#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace korvian {

// The image encoders in their fixed order: 0 BMP, 1 JPEG, 2 GIF, 3 TIFF, 4 PNG, each with the
// file-name patterns it answers to ("*.JPG;*.JPEG;...").
struct ImageEncoder {
  QByteArray format;
  QString patterns;
};
const std::vector<ImageEncoder>& imageEncoders();

// Index of the encoder a file-name pattern such as "*.jpg" names (case ignored), -1 if none.
int encoderIndexOfPattern(const QString& pattern);

// Encoder index chosen by the last three characters of a file name ("jpg", "gif", "tif",
// "png") or by the endings ".jpeg" and ".tiff"; -1 for any other ending.
int encoderIndexOfFileName(const QString& fileName);

// Writes the image with an encoder of the table; the file is replaced only when it was written
// whole. `quality` (0..100) applies to JPEG.
bool encodeImage(const QImage& image, const QString& path, int encoderIndex, int quality);

}  // namespace korvian
