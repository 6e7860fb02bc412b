/*
 * Translates between pixel-format numbers and QImage formats. Both functions search one table from
 * the top, so the order of its entries decides which number a shared image format gives back. A
 * trip there and back can therefore change the number: 4bpp indexed becomes Format_Indexed8, which
 * reads back as 8bpp indexed.
 */
#include "common/drawing/pixel_formats.h"

#include <array>
#include <utility>

namespace korvian {
namespace {

// Both directions read this table; the first entry of a pixel format wins.
constexpr std::array<std::pair<qint32, QImage::Format>, 14> kFormats = {{
    {PixelFormat1bppIndexed, QImage::Format_Mono},
    {PixelFormat8bppIndexed, QImage::Format_Indexed8},
    {PixelFormat16bppGrayScale, QImage::Format_Grayscale16},
    {PixelFormat16bppRGB555, QImage::Format_RGB555},
    {PixelFormat16bppRGB565, QImage::Format_RGB16},
    {PixelFormat24bppRGB, QImage::Format_BGR888},
    {PixelFormat32bppRGB, QImage::Format_RGB32},
    {PixelFormat32bppARGB, QImage::Format_ARGB32},
    {PixelFormat32bppPARGB, QImage::Format_ARGB32_Premultiplied},
    {PixelFormat64bppARGB, QImage::Format_RGBA64},
    {PixelFormat64bppPARGB, QImage::Format_RGBA64_Premultiplied},
    // Formats without a twin of the same layout are held in the nearest richer one.
    {PixelFormat4bppIndexed, QImage::Format_Indexed8},
    {PixelFormat16bppARGB1555, QImage::Format_ARGB32},
    {PixelFormat48bppRGB, QImage::Format_RGBX64},
}};

}  // namespace

std::optional<QImage::Format> imageFormatOf(qint32 pixelFormat) {
  for (const auto& [number, format] : kFormats) {
    if (number == pixelFormat) {
      return format;
    }
  }
  return std::nullopt;
}

// PixelFormat16bppARGB1555 is held as Format_ARGB32 and comes back as PixelFormat32bppARGB,
// because that entry stands earlier in the table.
qint32 pixelFormatOf(QImage::Format format) {
  for (const auto& [number, imageFormat] : kFormats) {
    if (imageFormat == format) {
      return number;
    }
  }
  // These formats are only translated in this direction: Format_RGB888 gives PixelFormat24bppRGB,
  // but that number leads to Format_BGR888. Anything else gives 0, the number for no image.
  switch (format) {
    case QImage::Format_RGB888:
    case QImage::Format_RGBX8888:
      return PixelFormat24bppRGB;
    case QImage::Format_RGBA8888:
      return PixelFormat32bppARGB;
    case QImage::Format_RGBA8888_Premultiplied:
      return PixelFormat32bppPARGB;
    case QImage::Format_Grayscale8:
      return PixelFormat8bppIndexed;
    default:
      return 0;
  }
}

}  // namespace korvian
