#pragma once

#include <QImage>

#include <optional>

namespace korvian {

// Pixel-format numbers the callers pass and read (they are part of their data).
enum PixelFormats : qint32 {
  PixelFormatUndefined = 0,  // no image
  PixelFormat1bppIndexed = 0x00030101,
  PixelFormat4bppIndexed = 0x00030402,
  PixelFormat8bppIndexed = 0x00030803,
  PixelFormat16bppGrayScale = 0x00101004,
  PixelFormat16bppRGB555 = 0x00021005,
  PixelFormat16bppRGB565 = 0x00021006,
  PixelFormat16bppARGB1555 = 0x00061007,
  PixelFormat24bppRGB = 0x00021808,
  PixelFormat32bppRGB = 0x00022009,
  PixelFormat32bppARGB = 0x0026200A,
  PixelFormat32bppPARGB = 0x000E200B,
  PixelFormat48bppRGB = 0x0010300C,
  PixelFormat64bppARGB = 0x0034400D,
  PixelFormat64bppPARGB = 0x001A400E,
};

// The image format that holds pixels of a pixel-format number with the same memory layout;
// nothing for an unknown number.
std::optional<QImage::Format> imageFormatOf(qint32 pixelFormat);

// The pixel-format number of an image format (0 when it has none).
qint32 pixelFormatOf(QImage::Format format);

}  // namespace korvian
