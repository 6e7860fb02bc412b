#include "tracks/file_bytes.h"

#include <algorithm>

namespace korvian {

namespace {

// Bytes read between two looks at goOn: a few milliseconds of reading from the disk cache.
constexpr std::size_t kPieceBytes = std::size_t{4} << 20;

}  // namespace

FileBytes::FileBytes(QFile& file, const std::function<bool()>& goOn) {
  const qint64 length = file.size() - file.pos();
  // A smaller file gains nothing from memory of its own.
  if (!file.isSequential() && length >= qint64{HugePageMemory::kHugePage}) {
    own_ = HugePageMemory(static_cast<std::size_t>(length));
    if (own_.data()) {
      readIntoOwnMemory(file, static_cast<std::size_t>(length), goOn);
      return;
    }
  }
  small_ = file.readAll();
  data_ = small_.data();
  size_ = static_cast<std::size_t>(small_.size());
}

void FileBytes::readIntoOwnMemory(QFile& file, std::size_t length, const std::function<bool()>& goOn) {
  data_ = own_.data();
  while (size_ < length) {
    if (goOn && !goOn()) break;
    const qint64 read = file.read(data_ + size_, static_cast<qint64>(std::min(length - size_, kPieceBytes)));
    if (read <= 0) break;
    size_ += static_cast<std::size_t>(read);
  }
}

}  // namespace korvian
