#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvian::drawtest {

// Pixel probes: colours compared per channel with a small tolerance (edges and smoothing may
// move a channel by a few steps).
inline ::testing::AssertionResult pixelIs(const QImage& image, int x, int y, QRgb expected,
                                          int tolerance = 8) {
  if (!image.valid(x, y)) {
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside";
  }
  const QRgb actual = image.pixel(x, y);
  const bool close = std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance &&
                     std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
                     std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
                     std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
  if (close) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is #"
         << QString::number(actual, 16).rightJustified(8, u'0').toStdString() << ", expected #"
         << QString::number(expected, 16).rightJustified(8, u'0').toStdString();
}

// Number of pixels in a rectangle that differ from a colour by more than the tolerance.
inline int pixelsNotOf(const QImage& image, const QRect& area, QRgb colour, int tolerance = 8) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!pixelIs(image, x, y, colour, tolerance)) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace korvian::drawtest
