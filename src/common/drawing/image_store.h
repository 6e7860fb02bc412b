#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>

namespace korvian {

// An image the drawing classes hold: its pixels and, for images read from encoded bytes, those
// bytes (frames are decoded from them on demand). While graphics draw into it (`drawers` > 0)
// its pixels may not be replaced.
struct GdiImage {
  QImage image;
  QByteArray encoded;
  int drawers = 0;
};

// Images are passed between drawing objects by handle (0 = none). A handle stays valid until it
// is released; a graphics drawing into an image keeps the image alive until it is disposed.
// Handles belong to the thread that draws (the program's one window thread).
using ImageHandle = qint32;

ImageHandle registerImage(std::shared_ptr<GdiImage> image);
std::shared_ptr<GdiImage> findImage(ImageHandle handle);
void releaseImage(ImageHandle handle);

}  // namespace korvian
