/*
 * Creates, alters and saves one image that lives in a store and is reached through a handle. The
 * create members check their arguments, build a QImage and register it under a new handle; later
 * calls look that handle up afresh. Width and height are cached in the object, so code that
 * changes the dimensions has to call readSize afterwards. Images loaded from encoded bytes keep
 * those bytes beside the decoded picture, because frames and their properties are read from them
 * later.
 */
#include "common/drawing/bitmap.h"

#include "common/drawing/image_attributes.h"
#include "common/drawing/image_encoders.h"
#include "common/drawing/image_frames.h"

#include <QFile>
#include <QTransform>


namespace korvian {
namespace {

// A failed allocation comes back as a null image, which adopt turns into GdiOutOfMemory. Pixels of
// the 8-bit and 1-bit formats are only positions in a colour table, so both get one here: index
// 128 of the grey table is (128, 128, 128).
QImage blankImage(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  if (image.isNull()) {
    return image;
  }
  image.fill(0);
  if (format == QImage::Format_Indexed8) {
    QList<QRgb> grey;
    for (int i = 0; i < 256; ++i) {
      grey.append(qRgb(i, i, i));
    }
    image.setColorTable(grey);
  } else if (format == QImage::Format_Mono) {
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  }
  return image;
}

}  // namespace

cBitmap::cBitmap() : GdiObject(QStringLiteral("cBitmap")) {}

cBitmap::~cBitmap() { Dispose(); }

// The shared pointer keeps the image alive while the caller works on it, even if the handle is
// released meanwhile; it is null when the handle is unknown.
std::shared_ptr<GdiImage> cBitmap::image() const { return findImage(handle_); }

// The null check comes before handle_ is touched, so a failed creation leaves the object as it
// was.
qint32 cBitmap::adopt(GdiImage image) {
  if (image.image.isNull()) {
    return CheckStatus(GdiOutOfMemory);
  }
  handle_ = registerImage(std::make_shared<GdiImage>(std::move(image)));
  GetPixelFormat();
  readSize();
  return CheckStatus(GdiOk);
}

void cBitmap::readSize() {
  const auto held = image();
  width_ = held ? held->image.width() : 0;
  height_ = held ? held->image.height() : 0;
}

qint32 cBitmap::CreateFromScan0(qint32 lWidth, qint32 lHeight, qint32 lStride,
                                qint32 ePixelFormats, uchar* lDataPtr) {
  const auto format = imageFormatOf(ePixelFormats);
  // The stride counts only with caller memory, since blankImage lets QImage choose its own row
  // length; 0 is therefore fine without a pointer.
  if (lWidth <= 0 || lHeight <= 0 || !format || (lDataPtr && lStride <= 0)) {
    return CheckStatus(GdiInvalidParameter);
  }
  GdiImage created;
  created.image = lDataPtr ? QImage(lDataPtr, lWidth, lHeight, lStride, *format)
                           : blankImage(lWidth, lHeight, *format);
  return adopt(std::move(created));
}

qint32 cBitmap::loadEncoded(QByteArray encoded) {
  DecodedImage decoded = decodeFirstFrame(encoded);
  if (!decoded.readable) {
    return CheckStatus(GdiUnknownImageFormat);
  }
  // The bytes are moved only after decoding has finished with them; SelectActiveFrame decodes
  // further frames from this copy.
  return adopt(GdiImage{std::move(decoded.image), std::move(encoded)});
}

qint32 cBitmap::CreateFromStream(const QByteArray& bIn) { return loadEncoded(bIn); }

qint32 cBitmap::CreateFromResource(qint32 lResID) {
  QFile resource(QStringLiteral(":/CUSTOM/%1").arg(lResID));
  if (!resource.open(QIODevice::ReadOnly)) {
    return CheckStatus(GdiInvalidParameter);
  }
  return loadEncoded(resource.readAll());
}

qint32 cBitmap::LoadFromFile(const QString& sFilename) {
  QFile file(sFilename);
  // Testing for existence first keeps a missing file apart from one that exists but cannot be
  // opened.
  if (!file.exists()) {
    return CheckStatus(GdiFileNotFound);
  }
  if (!file.open(QIODevice::ReadOnly)) {
    return CheckStatus(GdiAccessDenied);
  }
  return loadEncoded(file.readAll());
}

qint32 cBitmap::CreateFromHBitmap(const QImage& hBitmap) {
  if (hBitmap.isNull()) {
    return CheckStatus(GdiInvalidParameter);
  }
  // A deep copy, because a QImage laid over foreign memory would otherwise go on sharing that
  // buffer.
  return adopt(GdiImage{hBitmap.copy(), {}});
}

qint32 cBitmap::CreateFromGraphics(qint32 lWidth, qint32 lHeight, qint32 lGraphicHandle) {
  if (lGraphicHandle == 0 || lWidth <= 0 || lHeight <= 0) {
    return CheckStatus(GdiInvalidParameter);
  }
  return adopt(GdiImage{blankImage(lWidth, lHeight, QImage::Format_ARGB32_Premultiplied), {}});
}

qint32 cBitmap::CreateFromClone(qint32 X, qint32 Y, qint32 lWidth, qint32 lHeight,
                                ImageHandle lBitmapHandle, qint32 ePixelFormat) {
  const auto source = findImage(lBitmapHandle);
  const auto format = imageFormatOf(ePixelFormat);
  const QRect area(X, Y, lWidth, lHeight);
  // QImage::copy would fill the part outside the source with blank pixels, so the rectangle must
  // lie wholly inside: from a 4 x 2 source, X = 3 with width 2 is refused.
  if (!source || !format || area.isEmpty() || !source->image.rect().contains(area)) {
    return CheckStatus(GdiInvalidParameter);
  }
  GdiImage clone{source->image.copy(area).convertToFormat(*format), {}};
  if (clone.image.isNull()) {
    return CheckStatus(GdiOutOfMemory);
  }
  handle_ = registerImage(std::make_shared<GdiImage>(std::move(clone)));
  readSize();
  return CheckStatus(GdiOk);
}

qint32 cBitmap::CreateThumbFromImage(qint32 lWidth, qint32 lHeight, ImageHandle lBitmapHandle) {
  const auto source = findImage(lBitmapHandle);
  if (!source || lWidth <= 0 || lHeight <= 0) {
    return CheckStatus(GdiInvalidParameter);
  }
  return adopt(GdiImage{source->image.scaled(lWidth, lHeight, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation),
                        {}});
}

void cBitmap::Dispose() {
  if (handle_ != 0) {
    releaseImage(handle_);
    // A zero handle makes a second Dispose, such as the destructor's, do nothing.
    handle_ = 0;
  }
}

qint32 cBitmap::ExtensionExists(const QString& sKey) const { return encoderIndexOfPattern(sKey); }

qint32 cBitmap::GetPixelFormat() {
  const auto held = image();
  pixelFormat_ = held ? pixelFormatOf(held->image.format()) : PixelFormatUndefined;
  CheckStatus(held ? GdiOk : GdiInvalidParameter);
  return pixelFormat_;
}

qint32 cBitmap::GetPixelLong(qint32 X, qint32 Y) {
  const auto held = image();
  if (!held || !held->image.valid(X, Y)) {
    CheckStatus(GdiInvalidParameter);
    // 0 is also the value of a transparent black pixel; only the status tells the two apart.
    return 0;
  }
  CheckStatus(GdiOk);
  return static_cast<qint32>(held->image.pixel(X, Y));
}

qint32 cBitmap::MakeTransparent(qint32 lColor) {
  const auto held = image();
  if (!held) {
    return 0;
  }
  const ImageAttributes colourKey{ImageAttributes::ColourKey{lColor, lColor}};
  // The keyed copy is made before Dispose, so a failure here leaves the old image and its handle
  // in place.
  QImage keyed = colourKey.applyTo(held->image);
  if (keyed.isNull()) {
    return 0;
  }
  Dispose();
  // No encoded bytes go along, so the new image has no further frames or frame properties to read.
  adopt(GdiImage{std::move(keyed), {}});
  return 0;
}

QImage cBitmap::Picture() const {
  const auto held = image();
  return held ? held->image.convertToFormat(QImage::Format_ARGB32) : QImage();
}

qint32 cBitmap::RotateFlip(qint32 eFlipType) {
  const auto held = image();
  if (!held || eFlipType < 0 || eFlipType > 7) {
    return CheckStatus(GdiInvalidParameter);
  }
  // The pixels are replaced in place under the same handle, which must not happen while a graphics
  // draws into them.
  if (held->drawers > 0) {
    return CheckStatus(GdiObjectBusy);
  }
  // 0..3 turn by 0, 90, 180, 270 degrees clockwise; 4..7 the same, then mirror left to right.
  QImage turned = held->image.transformed(QTransform().rotate(90.0 * (eFlipType % 4)));
  if (eFlipType >= 4) {
    turned = std::move(turned).mirrored(true, false);
  }
  held->image = std::move(turned);
  readSize();
  return CheckStatus(GdiOk);
}

void cBitmap::SetTransColor(quint8 lIndex) {
  const auto held = image();
  if (!held) {
    return;
  }
  QList<QRgb> palette = held->image.colorTable();
  if (lIndex < palette.size()) {
    // Clears the alpha byte and keeps the colour: 0xFFFF0000 becomes 0x00FF0000. Images without a
    // colour table never get here.
    palette[lIndex] &= 0x00FFFFFFu;
    held->image.setColorTable(palette);
  }
}

qint32 cBitmap::SetPalette(const QList<QRgb>& palette) {
  const auto held = image();
  if (!held || palette.isEmpty() || palette.size() > 256) {
    return CheckStatus(GdiInvalidParameter);
  }
  // An image without a colour table stays unchanged and the call still reports GdiOk.
  if (held->image.colorCount() > 0) {
    held->image.setColorTable(palette);
  }
  return CheckStatus(GdiOk);
}

qint32 cBitmap::SaveToFile(const QString& sFile, qint32 Quality) {
  const int encoder = encoderIndexOfFileName(sFile);
  if (encoder < 0) {
    return CheckStatus(GdiUnknownImageFormat);
  }
  // The order of the tests matters little but 0 must be caught before it passes as a value: 150
  // gives 100, 0 gives 95, -5 gives 0 and 50 stays 50.
  const int quality = Quality > 100 ? 100 : Quality == 0 ? 95 : Quality < 0 ? 0 : Quality;
  const auto held = image();
  if (!held) {
    return CheckStatus(GdiInvalidParameter);
  }
  return CheckStatus(encodeImage(held->image, sFile, encoder, quality) ? GdiOk : GdiWin32Error);
}

}  // namespace korvian
