#pragma once

#include <QImage>
#include <QString>

namespace korvian {

// Writes the image as a GIF 89a file (one frame; pictures of more than 256 colours are mapped to a fixed palette; pixels with less than half
// alpha become the transparent colour). The file is replaced only when it was written whole.
bool writeGif(const QImage& image, const QString& path);

}  // namespace korvian
