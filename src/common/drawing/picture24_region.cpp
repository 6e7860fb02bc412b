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
  // Runs of other colours, row by row from the top; rows with the same runs as the row above
  // grow the rectangles above, which gives the banded form regions keep.
  std::vector<QRect> rects;
  std::vector<std::pair<qint32, qint32>> previousRuns;
  size_t previousBand = 0;
  for (qint32 y = 0; y < height_; ++y) {
    std::vector<std::pair<qint32, qint32>> runs;
    for (qint32 x = 0; x < width_;) {
      if (Pixel(x, y) == TransColor) {
        ++x;
        continue;
      }
      const qint32 start = x;
      while (x < width_ && Pixel(x, y) != TransColor) {
        ++x;
      }
      runs.emplace_back(start, x - start);
    }
    if (!runs.empty() && runs == previousRuns) {
      for (size_t i = previousBand; i < rects.size(); ++i) {
        rects[i].setBottom(y);
      }
      continue;
    }
    previousBand = rects.size();
    for (const auto& [start, length] : runs) {
      rects.emplace_back(start, y, length, 1);
    }
    previousRuns = std::move(runs);
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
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
