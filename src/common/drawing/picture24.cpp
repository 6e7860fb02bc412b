/*
 * Edits a picture kept as padded 24-bit rows. The geometric changes go through QImage: toImage
 * copies the rows out, Qt scales, cuts or turns them, and takeImage replaces size and rows with
 * the result. Single pixels are read and written in the rows directly. A width of 0 marks the
 * empty picture, which the methods test before they work.
 */
#include "common/drawing/picture24.h"

#include <QTransform>

#include <cmath>
#include <cstring>

namespace korvian {

QImage cPicture24::toImage() const {
  if (width_ <= 0 || height_ <= 0) {
    return {};
  }
  // The QImage made here only points at rows_, so copy() is needed: takeImage clears rows_ while
  // callers still use the result.
  return QImage(reinterpret_cast<const uchar*>(rows_.constData()), width_, height_, stride(),
                QImage::Format_BGR888)
      .copy();
}

void cPicture24::takeImage(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
  rows_.clear();
  width_ = 0;
  height_ = 0;
  if (rgb.isNull()) {
    return;
  }
  width_ = rgb.width();
  height_ = rgb.height();
  // stride() is computed from width_, so the width must be set first. Width 3 gives 9 colour bytes
  // and 3 of padding, 12 a row.
  rows_ = QByteArray(static_cast<qsizetype>(stride()) * height_, '\0');
  for (qint32 y = 0; y < height_; ++y) {
    std::memcpy(rows_.data() + static_cast<qsizetype>(y) * stride(), rgb.constScanLine(y),
                static_cast<size_t>(width_) * 3);
  }
}

QImage cPicture24::Picture() const { return toImage(); }

void cPicture24::setPicture(const QImage& vData) {
  // Comes before the checks so that a refused picture also empties the buffer.
  Reset();
  if (vData.isNull() || vData.width() <= 0 || vData.height() <= 0 || vData.depth() < 24) {
    return;
  }
  takeImage(vData);
}

bool cPicture24::Resize(qint32 NewWidth, qint32 NewHeight) {
  if (width_ == 0 || NewWidth < 1 || NewHeight < 1) {
    return false;
  }
  // An unchanged size counts as success and keeps the region.
  if (NewWidth != width_ || NewHeight != height_) {
    DeleteRegion();
    takeImage(toImage().scaled(NewWidth, NewHeight, Qt::IgnoreAspectRatio,
                               Qt::FastTransformation));
  }
  return true;
}

bool cPicture24::Crop(qint32 X, qint32 Y, qint32 Width, qint32 Height) {
  const QRect area(X, Y, Width, Height);
  if (width_ == 0 || area.isEmpty() || !QRect(0, 0, width_, height_).contains(area)) {
    return false;
  }
  DeleteRegion();
  takeImage(toImage().copy(area));
  return true;
}

void cPicture24::FitInto(qint32 Width, qint32 Height, bool EnlargeOK) {
  if (width_ == 0 || Width < 1 || Height < 1 || (Width == width_ && Height == height_)) {
    return;
  }
  const double ratio = static_cast<double>(width_) / height_;
  qint32 targetWidth = Width;
  qint32 targetHeight = Height;
  // A box relatively wider than the picture is limited by its height, otherwise by its width. A
  // 400 x 200 picture (ratio 2) in a 100 x 100 box (ratio 1) keeps width 100 and gets height 100 /
  // 2 = 50. If a side rounds to 0, Resize refuses and the picture stays.
  if (static_cast<double>(Width) / Height > ratio) {
    targetWidth = static_cast<qint32>(std::nearbyint(Height * ratio));
  } else {
    targetHeight = static_cast<qint32>(std::nearbyint(Width / ratio));
  }
  if ((width_ >= targetWidth && height_ >= targetHeight) || EnlargeOK) {
    Resize(targetWidth, targetHeight);
  }
}

void cPicture24::Rotate() {
  if (width_ > 0) {
    takeImage(toImage().transformed(QTransform().rotate(90)));
  }
}

void cPicture24::FlipX() {
  if (width_ > 0) {
    takeImage(toImage().mirrored(true, false));
  }
}

void cPicture24::FlipY() {
  if (width_ > 0) {
    takeImage(toImage().mirrored(false, true));
  }
}

bool cPicture24::contains(qint32 X, qint32 Y) const {
  return X >= 0 && X < width_ && Y >= 0 && Y < height_;
}

// Does not check the place; callers test contains() first.
uchar* cPicture24::pixelAt(qint32 X, qint32 Y) {
  return reinterpret_cast<uchar*>(rows_.data()) + static_cast<qsizetype>(Y) * stride() + X * 3;
}

qint32 cPicture24::Pixel(qint32 X, qint32 Y) const {
  if (!contains(X, Y)) {
    return 0;
  }
  const auto* pixel = reinterpret_cast<const uchar*>(rows_.constData()) +
                      static_cast<qsizetype>(Y) * stride() + X * 3;
  return pixel[0] | (pixel[1] << 8) | (pixel[2] << 16);
}

void cPicture24::setPixel(qint32 X, qint32 Y, qint32 vData) {
  if (!contains(X, Y)) {
    return;
  }
  uchar* pixel = pixelAt(X, Y);
  pixel[0] = static_cast<uchar>(vData & 0xFF);
  pixel[1] = static_cast<uchar>((vData >> 8) & 0xFF);
  pixel[2] = static_cast<uchar>((vData >> 16) & 0xFF);
}

void cPicture24::CreateBlank(qint32 Width, qint32 Height, std::optional<Fill> fill) {
  // Returns before Reset(), so a bad size leaves the old picture in place.
  if (Width < 1 || Height < 1) {
    return;
  }
  Reset();
  width_ = Width;
  height_ = Height;
  rows_ = QByteArray(static_cast<qsizetype>(stride()) * height_, '\0');
  if (!fill) {
    return;
  }
  qint32 value = 0;
  if (const auto* bytes = std::get_if<QByteArray>(&*fill)) {
    // The first byte lands lowest: 01 02 03 becomes 0x030201. With fewer than three bytes the
    // missing ones stay 0.
    for (qsizetype i = 0; i < std::min<qsizetype>(bytes->size(), 3); ++i) {
      value |= static_cast<uchar>(bytes->at(i)) << (8 * i);
    }
  } else {
    value = std::get<qint32>(*fill);
  }
  for (qint32 y = 0; y < height_; ++y) {
    for (qint32 x = 0; x < width_; ++x) {
      setPixel(x, y, value);
    }
  }
}

void cPicture24::Reset() {
  rows_.clear();
  width_ = 0;
  height_ = 0;
  region_.reset();
}

}  // namespace korvian
