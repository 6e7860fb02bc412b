#pragma once

#include "common/drawing/gdi_object.h"
#include "common/drawing/image_store.h"
#include "common/drawing/pixel_formats.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace korvian {

// Property tags the bitmap can read.
enum PropertyTag : qint32 {
  PropertyTagFrameDelay = 0x5100,
  PropertyTagLoopCount = 0x5101,
};

// One image: created from files, bytes, resources, pictures, surfaces or parts of other images;
// tells its size and pixel format, reads animation frames and their properties, makes a colour
// transparent, hands itself out as a picture and saves itself as JPEG, GIF, TIFF or PNG.
// None of the create members frees an image the object holds: call Dispose first.
// A "picture" (picture object, GDI bitmap) is a QImage in this layer.
class cBitmap : public GdiObject {
 public:
  cBitmap();
  ~cBitmap();

  // Image over the pixel memory at lDataPtr (which must outlive the image) or, with nullptr,
  // over new memory cleared to 0.
  qint32 CreateFromScan0(qint32 lWidth, qint32 lHeight, qint32 lStride, qint32 ePixelFormats,
                         uchar* lDataPtr = nullptr);
  qint32 CreateFromStream(const QByteArray& bIn);
  qint32 CreateFromHBitmap(const QImage& hBitmap);
  // Empty image compatible with a graphics (32-bit premultiplied ARGB).
  qint32 CreateFromGraphics(qint32 lWidth, qint32 lHeight, qint32 lGraphicHandle);
  qint32 CreateFromClone(qint32 X, qint32 Y, qint32 lWidth, qint32 lHeight,
                         ImageHandle lBitmapHandle, qint32 ePixelFormat);
  // Image from the program resource ":/CUSTOM/<lResID>".
  qint32 CreateFromResource(qint32 lResID);
  qint32 CreateThumbFromImage(qint32 lWidth, qint32 lHeight, ImageHandle lBitmapHandle);
  qint32 LoadFromFile(const QString& sFilename);

  void Dispose();

  // Encoder index of a file-name pattern such as "*.jpg" (case ignored), -1 when unknown.
  qint32 ExtensionExists(const QString& sKey) const;

  ImageHandle handle() const { return handle_; }
  // Takes over an image handle as it is.
  void setHandle(ImageHandle lHandle) { handle_ = lHandle; }

  qint32 Width() const { return width_; }
  qint32 Height() const { return height_; }
  qint32 PixelFormat() const { return pixelFormat_; }
  // The image's pixel format, also kept in PixelFormat; PixelFormatUndefined (status
  // GdiInvalidParameter) without an image.
  qint32 GetPixelFormat();
  // 0 until the first SelectActiveFrame.
  qint32 FrameCount() const { return frameCount_; }
  qint32 SelectActiveFrame(qint32 lFrame, bool lIsGIF = false);

  // Frame delay in hundredths of a second, 0 when missing.
  qint32 GetDelay(qint32 lFrame) const;
  // Animation loop count, 0 when missing.
  qint32 GetLoopCount() const;
  // Element lPropertyIndex of a property as an unsigned number (0 outside the value); the
  // status is 19 (Property Not Found) for a property the image lacks.
  qint32 GetPropertyItem(qint32 eTag, QVariant& vValue, qint32 lPropertyIndex);

  qint32 GetPixelLong(qint32 X, qint32 Y);
  // Replaces the image by a 32-bit ARGB copy in which the colour lColor (ARGB, alpha ignored) is
  // transparent; the image gets a new handle.
  qint32 MakeTransparent(qint32 lColor);
  // The image as a 32-bit ARGB picture; a null image when there is none.
  QImage Picture() const;
  qint32 RotateFlip(qint32 eFlipType);
  void SetTransColor(quint8 lIndex);
  qint32 SetPalette(const QList<QRgb>& palette);

  // Saves by the file name's ending: "jpg" or ".jpeg", "gif", "tif" or ".tiff", "png"; any
  // other ending saves nothing and returns GdiUnknownImageFormat. Quality above 100 is 100,
  // 0 is 95, below 0 is 0.
  qint32 SaveToFile(const QString& sFile, qint32 Quality);

 private:
  std::shared_ptr<GdiImage> image() const;
  // Holds a new image and reads its size and pixel format.
  qint32 adopt(GdiImage image);
  qint32 loadEncoded(QByteArray encoded);
  // The values of a property (empty when the image lacks it); nothing without an image.
  std::optional<QList<qint32>> propertyValues(qint32 eTag) const;
  void readSize();

  ImageHandle handle_ = 0;
  qint32 pixelFormat_ = 0;
  qint32 frameCount_ = 0;
  qint32 width_ = 0;
  qint32 height_ = 0;
};

}  // namespace korvian
