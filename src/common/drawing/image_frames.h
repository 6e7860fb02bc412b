#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

namespace korvian {

// Decoding of encoded image bytes (files, streams, resources) and of their animation frames or
// pages.
struct DecodedImage {
  QImage image;
  bool readable = false;  // false: the bytes are no image format we know
};
DecodedImage decodeFirstFrame(const QByteArray& encoded);

// Frame `frame` (0-based); a null image when there is no such frame.
QImage decodeFrame(const QByteArray& encoded, int frame);

int frameCountOf(const QByteArray& encoded);

// Delay of every frame in hundredths of a second; empty for a still image.
QList<qint32> frameDelaysOf(const QByteArray& encoded);

// Loop count of an animation (0 = forever); nothing when the image carries none.
std::optional<qint32> loopCountOf(const QByteArray& encoded);

}  // namespace korvian
