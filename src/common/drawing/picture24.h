#pragma once

#include <QByteArray>
#include <QImage>
#include <QRegion>

#include <optional>
#include <variant>

class QWidget;

namespace korvian {

// A picture as plain 24-bit rows (blue, green, red per pixel, each row padded to a multiple of 4
// bytes, top row first), with crop, resize, rotate and mirror, single pixels and a region of the
// pixels that are not a transparent colour. A pixel value is blue + green * 256 + red * 65536.
// A "picture object" is a QImage here.
class cPicture24 {
 public:
  // Nothing (a null image) when empty.
  QImage Picture() const;
  // Takes a picture of at least 24 bits per pixel; anything else leaves the buffer empty.
  void setPicture(const QImage& vData);

  // Nearest-pixel resize (the region is deleted); false when empty or for a size below 1.
  bool Resize(qint32 NewWidth, qint32 NewHeight);
  // Keeps the rectangle (the region is deleted); false when empty or when the rectangle does not
  // lie inside.
  bool Crop(qint32 X, qint32 Y, qint32 Width, qint32 Height);
  // Shrinks (or with EnlargeOK also enlarges) to fit the box, keeping the aspect ratio.
  void FitInto(qint32 Width, qint32 Height, bool EnlargeOK);
  // Turns the picture 90 degrees clockwise.
  void Rotate();
  void FlipX();
  void FlipY();

  qint32 Width() const { return width_; }
  qint32 Height() const { return height_; }
  qint32 Padding() const { return 3 - ((width_ * 3 + 3) % 4); }
  // Pixels outside the picture read 0 and are not written.
  qint32 Pixel(qint32 X, qint32 Y) const;
  void setPixel(qint32 X, qint32 Y, qint32 vData);

  // A black picture, filled with the first three bytes of a byte array (blue, green, red) or
  // with the low three bytes of a pixel value. Nothing for a size below 1.
  using Fill = std::variant<QByteArray, qint32>;
  void CreateBlank(qint32 Width, qint32 Height, std::optional<Fill> fill = std::nullopt);
  void Reset();

  // The region of every pixel whose value is not TransColor.
  void CreateRegion(qint32 TransColor);
  bool HasRegion() const { return region_.has_value(); }
  const QRegion& Region() const;
  // Gives the window a copy of the region as its shape (nothing without a region).
  void ApplyRegion(QWidget* hWnd) const;
  static void ClearRegion(QWidget* hWnd);
  void DeleteRegion() { region_.reset(); }

 private:
  qint32 stride() const { return width_ * 3 + Padding(); }
  // The buffer as an image sharing no memory with it.
  QImage toImage() const;
  // Replaces the pixels; the region stays as it is.
  void takeImage(const QImage& image);
  uchar* pixelAt(qint32 X, qint32 Y);
  bool contains(qint32 X, qint32 Y) const;

  QByteArray rows_;
  qint32 width_ = 0;
  qint32 height_ = 0;
  std::optional<QRegion> region_;
};

}  // namespace korvian
