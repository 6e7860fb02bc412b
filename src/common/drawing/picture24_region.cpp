// cPicture24: the region of its non-transparent pixels and window shapes.
#include "common/drawing/picture24.h"

#include <QWidget>

#include <vector>

namespace korvian {

void cPicture24::CreateRegion(qint32 TransColor) {
  region_.reset();
  if (width_ == 0) {
    return;
  }
  // Runs of other colours, row by row from the top, left to right: a banded list of rectangles.
  std::vector<QRect> runs;
  for (qint32 y = 0; y < height_; ++y) {
    for (qint32 x = 0; x < width_;) {
      if (Pixel(x, y) == TransColor) {
        ++x;
        continue;
      }
      const qint32 start = x;
      while (x < width_ && Pixel(x, y) != TransColor) {
        ++x;
      }
      runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  region.setRects(runs.data(), static_cast<int>(runs.size()));
  region_ = std::move(region);
}

const QRegion& cPicture24::Region() const {
  static const QRegion none;
  return region_ ? *region_ : none;
}

void cPicture24::ApplyRegion(QWidget* hWnd) const {
  if (hWnd != nullptr && region_) {
    hWnd->setMask(*region_);
  }
}

void cPicture24::ClearRegion(QWidget* hWnd) {
  if (hWnd != nullptr) {
    hWnd->clearMask();
  }
}

}  // namespace korvian
