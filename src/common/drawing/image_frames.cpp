/*
 * Reads frames, frame count, delays and loop count from encoded image bytes in memory. Each
 * function starts a new reader at the beginning of the bytes, so no reading position carries over
 * between calls.
 */
#include "common/drawing/image_frames.h"

#include <QBuffer>
#include <QImageReader>

namespace korvian {
namespace {

// A reader over a private copy-free buffer of the bytes.
class ByteReader {
 public:
  // The buffer works on the caller's array, which must outlive this object. Opening it read-only
  // keeps the const_cast from leading to a write.
  explicit ByteReader(const QByteArray& encoded) : buffer_(const_cast<QByteArray*>(&encoded)) {
    buffer_.open(QIODevice::ReadOnly);
    reader_.setDevice(&buffer_);
    reader_.setDecideFormatFromContent(true);
  }
  QImageReader& reader() { return reader_; }

 private:
  QBuffer buffer_;
  QImageReader reader_;
};

}  // namespace

DecodedImage decodeFirstFrame(const QByteArray& encoded) {
  ByteReader source(encoded);
  DecodedImage result;
  result.readable = source.reader().canRead();
  if (result.readable) {
    result.image = source.reader().read();
    result.readable = !result.image.isNull();
  }
  return result;
}

QImage decodeFrame(const QByteArray& encoded, int frame) {
  if (frame < 0) {
    return {};
  }
  ByteReader source(encoded);
  QImageReader& reader = source.reader();
  if (frame > 0 && !reader.jumpToImage(frame)) {
    // Without a jump, the earlier frames are read and dropped: for frame 2, frames 0 and 1.
    for (int skipped = 0; skipped < frame; ++skipped) {
      if (reader.read().isNull()) {
        return {};
      }
    }
  }
  return reader.read();
}

int frameCountOf(const QByteArray& encoded) {
  ByteReader source(encoded);
  const int count = source.reader().imageCount();
  // Some formats report no count, so a readable image then counts as one frame.
  return count > 0 ? count : (source.reader().canRead() ? 1 : 0);
}

QList<qint32> frameDelaysOf(const QByteArray& encoded) {
  ByteReader source(encoded);
  QImageReader& reader = source.reader();
  if (!reader.supportsAnimation()) {
    return {};
  }
  QList<qint32> delays;
  while (!reader.read().isNull()) {
    // Milliseconds become hundredths of a second, rounded down: 45 gives 4.
    delays.append(reader.nextImageDelay() / 10);
  }
  return delays;
}

std::optional<qint32> loopCountOf(const QByteArray& encoded) {
  ByteReader source(encoded);
  QImageReader& reader = source.reader();
  if (!reader.supportsAnimation()) {
    return std::nullopt;
  }
  reader.read();  // the loop count is known once the header has been read
  const int loops = reader.loopCount();
  if (loops < 0) {
    return 0;  // the reader's "forever"
  }
  // The reader's 0 means no repetition, but this function's 0 means forever, so it must not be
  // passed on.
  if (loops == 0) {
    return std::nullopt;
  }
  return loops;
}

}  // namespace korvian
