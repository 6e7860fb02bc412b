#pragma once

#include <QImage>

#include <optional>

namespace korvian {

// How an image is changed while it is drawn: pixels whose red, green and blue each lie in the
// colour key's range (ARGB values, alpha ignored) are left out.
struct ImageAttributes {
  struct ColourKey {
    qint32 low = 0;
    qint32 high = 0;
  };
  std::optional<ColourKey> colourKey;

  // The image with the attributes applied.
  QImage applyTo(const QImage& image) const;
};

}  // namespace korvian
